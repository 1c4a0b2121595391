#pragma once

#include <string>

namespace quenarde {

class TConnection;

// Folder of the running executable (or of the installation ExeDir was pointed
// at), with its trailing '/'.
std::string DiretorioAplicacao();

// Opens pConexao (created by the caller, not yet open) on the store database
// named by caminho.ini in DiretorioAplicacao(): section "DATABASEESTOQUE",
// "CAMINHO" in clear, "USUARIO" and "SENHA" enciphered with
// TCriptografia::decriptaString. Charset WIN1252, dialect 3. The attach and
// every later call are bounded by ESPERA_CONEXAO_S and ESPERA_COMANDO_S of
// [QUENARDE] (TConnection::SetCallTimeout).
//
// Failures raise Exception with the message the operator sees, after logging
// the cause (the password is never logged). The caller keeps owning the
// connection in every case. Thread-safe: keeps no state.
void AbreConexao(TConnection& pConexao);

}  // namespace quenarde
