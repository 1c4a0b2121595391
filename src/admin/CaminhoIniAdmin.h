#pragma once

#include <string>

namespace quenarde::admin {

// The text of caminho.ini with section [DATABASEESTOQUE] holding CAMINHO, USUARIO and SENHA as
// given (already enciphered where they must be): pAtual (UTF-8) with those keys replaced in
// place, added at the end of the section, or the section added at the end; every other line
// kept. UTF-8 with a byte-order mark (a path may hold any character), CRLF line ends.
std::string TextoCaminhoIni(const std::string& pAtual, const std::string& pCaminho,
                            const std::string& pUsuarioCifrado, const std::string& pSenhaCifrada);

// The same for the database pCaminho, user and password enciphered with the process's cipher
// key (what GravaCaminhoIni writes).
std::string TextoCaminhoIniCifrado(const std::string& pAtual, const std::string& pCaminho,
                                   const std::string& pUsuario, const std::string& pSenha);

// Writes pPasta/caminho.ini for the database pCaminho, user and password enciphered with the
// process's cipher key, keeping the rest of an existing file; created 0640, group quenarde
// when it exists (GravaArquivoProtegido). Raises on failure.
void GravaCaminhoIni(const std::string& pPasta, const std::string& pCaminho,
                     const std::string& pUsuario, const std::string& pSenha);

}  // namespace quenarde::admin
