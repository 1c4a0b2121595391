#pragma once

#include <optional>
#include <string>

namespace quenarde {

// The site key of the string cipher (TCriptografia) is a file of its own, root's alone: its bytes
// as written, one trailing newline dropped. The service gets a copy from systemd
// (LoadCredential=), in the folder $CREDENTIALS_DIRECTORY names; a hand run as root and every
// quenarde-admin command read the file itself. No file: the built-in key.
inline constexpr const char* ArquivoChaveCifraPadrao = "/etc/quenarde/chave-cifra";
// The credential's name in the unit (LoadCredential=chave-cifra:...).
inline constexpr const char* CredencialChaveCifra = "chave-cifra";

// The file the key comes from: the credential when systemd handed one over, otherwise the site's
// file (ArquivoChaveCifraPadrao, or the one DefineArquivoChaveCifra named).
std::string ArquivoChaveCifra();
// Names the site's file in place of ArquivoChaveCifraPadrao (quenarde-admin --chave). Only
// before the cipher is first used: the key is read once.
void DefineArquivoChaveCifra(const std::string& pArquivo);

// The key in pArquivo; nullopt when there is no such file. Raises std::runtime_error naming the
// file and the cause when it exists but cannot be read (never a key made of half a file).
std::optional<std::string> LeChaveCifra(const std::string& pArquivo);

// LeChaveCifra(ArquivoChaveCifra()).
std::optional<std::string> ChaveCifraDoSite();

}  // namespace quenarde
