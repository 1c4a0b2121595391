#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

namespace quenarde::admin {

// An account root hands work to, so that what it does in that account's folders is done with
// that account's rights alone.
struct TContaAlvo {
  uid_t Usuario;
  gid_t Grupo;       // the process's group: what it creates gets it
  gid_t GrupoExtra;  // one more supplementary group
  std::string Nome;  // its name, for its supplementary groups; empty when it has none
};

// Runs pTarefa in a child process that has become pConta as systemd would start it (the groups
// of its name plus pConta.GrupoExtra, then its group, then its user, for good), with the
// locations of root's embedded-engine lock files and temporary files unset; the child ends with
// pTarefa's answer. Returns that answer, or 1 when the child cannot be made or cannot become the
// account (said on stderr as "<pComando>: não foi possível ... <pQuem>: <causa>"). To be called
// before this process starts a thread or the database engine.
int ExecutaComoConta(const TContaAlvo& pConta, const std::string& pComando,
                     const std::string& pQuem, const std::function<int()>& pTarefa);

}  // namespace quenarde::admin
