#pragma once

#include <string>
#include <vector>

namespace quenarde::admin {

// The service's environment file (EnvironmentFile= of quenarde.service).
inline constexpr const char* ArquivoAmbientePadrao = "/etc/default/quenarde";

// Takes "--ambiente ARQUIVO" out of pArgs (anywhere) into pArquivo, which keeps its value
// (ArquivoAmbientePadrao) when the option is absent; false when the option has no file after it.
bool SeparaAmbiente(std::vector<std::string>& pArgs, std::string& pArquivo);

// Gives this process the cipher key and default password the service gets: when pArquivo
// exists, QUENARDE_CHAVE_CIFRA and QUENARDE_SENHA_PADRAO become its values (unset when it has
// none), and a different value in the caller's environment is reported on stderr; when it does
// not exist, nothing changes. Must run before the cipher is first used. Returns false, with
// the reason in pErro, when the file exists but cannot be read.
bool AplicaAmbienteDoServico(const std::string& pArquivo, std::string& pErro);

}  // namespace quenarde::admin
