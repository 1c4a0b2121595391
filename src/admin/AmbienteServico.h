#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenarde::admin {

// The service's environment file (EnvironmentFile= of quenarde.service): the default password.
inline constexpr const char* ArquivoAmbientePadrao = "/etc/default/quenarde";

// Takes "--ambiente ARQUIVO" out of pArgs (anywhere) into pArquivo, which keeps its value
// (ArquivoAmbientePadrao) when the option is absent; false when the option has no file after it.
bool SeparaAmbiente(std::vector<std::string>& pArgs, std::string& pArquivo);

// The "NOME=valor" lines of an environment file, as systemd reads them (blank lines and lines
// starting with # or ; skipped, blanks around the name and the value dropped, one pair of
// quotes around the whole value taken away). A line the two readers could take differently is
// refused rather than guessed: a backslash anywhere (an escape for one, a character for the
// other, or a line continued on the next), a quote inside a value or left open, a line that
// is neither a comment nor NOME=valor. Raises std::runtime_error naming the file, the line and
// what to write instead.
std::map<std::string, std::string> LeArquivoAmbiente(const std::string& pTexto,
                                                     const std::string& pArquivo);

// Gives this process the default password the service gets (the cipher key has a file of its
// own, ChaveCifra.h): when pArquivo exists, QUENARDE_SENHA_PADRAO becomes its value (unset when
// it has none), and a different value in the caller's environment is reported on stderr; when it
// does not exist, nothing changes. Returns false, with the reason in pErro, when the file exists
// but cannot be read or is refused.
bool AplicaAmbienteDoServico(const std::string& pArquivo, std::string& pErro);

// quenarde-admin's main applies the environment file for every command and records which file
// (verificar checks its permissions).
void RegistraAmbiente(const std::string& pArquivo);
const std::string& ArquivoAmbiente();  // ArquivoAmbientePadrao until main records another

}  // namespace quenarde::admin
