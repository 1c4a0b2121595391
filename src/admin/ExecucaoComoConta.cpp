/*
 * Forks a child that drops root for the target account, runs the task there and exits with its
 * result, while the parent waits and returns that code. Grupos builds the supplementary group
 * list. AssumeConta applies the groups, then the group, then the user. Output is flushed before
 * the fork so that buffered text is not written by both processes.
 */
#include <quenarde/admin/ExecucaoComoConta.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <vector>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quenarde::admin {

namespace {

// Starts with room for 64 groups. When getgrouplist returns -1 because that is too small, it
// reports the needed count in vQuantos, so the list is resized and the call repeated. Without a
// name, only the primary group is used. GrupoExtra is always appended.
std::vector<gid_t> Grupos(const TContaAlvo& pConta) {
  std::vector<gid_t> vGrupos(64);
  if (!pConta.Nome.empty()) {
    int vQuantos = static_cast<int>(vGrupos.size());
    if (::getgrouplist(pConta.Nome.c_str(), pConta.Grupo, vGrupos.data(), &vQuantos) < 0) {
      vGrupos.resize(static_cast<std::size_t>(vQuantos));
      ::getgrouplist(pConta.Nome.c_str(), pConta.Grupo, vGrupos.data(), &vQuantos);
    }
    vGrupos.resize(static_cast<std::size_t>(vQuantos));
  } else {
    vGrupos = {pConta.Grupo};
  }
  vGrupos.push_back(pConta.GrupoExtra);
  return vGrupos;
}

bool AssumeConta(const TContaAlvo& pConta) {
  const std::vector<gid_t> vGrupos = Grupos(pConta);
  // Order matters: setgroups and setgid need the privileges that setuid drops, so they must come
  // first.
  return ::setgroups(vGrupos.size(), vGrupos.data()) == 0 && ::setgid(pConta.Grupo) == 0 &&
         ::setuid(pConta.Usuario) == 0;
}

[[noreturn]] void NoFilho(const TContaAlvo& pConta, const std::string& pComando,
                          const std::string& pQuem, const std::function<int()>& pTarefa) {
  if (!AssumeConta(pConta)) {
    std::cerr << pComando << ": não foi possível assumir " << pQuem << ": " << std::strerror(errno)
              << "\n";
    // Uses _Exit so the failed child skips exit handlers and does not flush buffers inherited from
    // the parent.
    std::_Exit(1);
  }
  // root's lock folder of the embedded engine is not the account's: the engine makes its own.
  for (const char* vVariavel : {"FIREBIRD_LOCK", "XDG_RUNTIME_DIR", "TMPDIR"}) {
    ::unsetenv(vVariavel);
  }
  int vCodigo = 1;
  try {
    vCodigo = pTarefa();
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
  }
  // Flushes the child's output before std::exit ends it with the task's code.
  std::cout.flush();
  std::cerr.flush();
  std::exit(vCodigo);
}

}  // namespace

int ExecutaComoConta(const TContaAlvo& pConta, const std::string& pComando,
                     const std::string& pQuem, const std::function<int()>& pTarefa) {
  std::cout.flush();
  std::cerr.flush();
  // Also flushes the C stdio streams, so no pending output is duplicated into the child.
  std::fflush(nullptr);
  const pid_t vFilho = ::fork();
  if (vFilho < 0) {
    std::cerr << pComando << ": não foi possível criar o processo de " << pQuem << ": "
              << std::strerror(errno) << "\n";
    return 1;
  }
  if (vFilho == 0) NoFilho(pConta, pComando, pQuem, pTarefa);
  int vEstado = 0;
  // Retries only when waitpid is interrupted by a signal.
  while (::waitpid(vFilho, &vEstado, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal, rather than exiting, counts as 1.
  return WIFEXITED(vEstado) ? WEXITSTATUS(vEstado) : 1;
}

}  // namespace quenarde::admin
