#pragma once

namespace quenarde::admin {

// Opens the store database the way the engine does (caminho.ini of the program's folder,
// ExeDir), checks that it takes writes on the queue table (a statement that changes nothing,
// rolled back), prints "Conexão OK: <path>" and which index each look-up of the queue table
// can use. 0 when it connects and takes writes; 1 with the reason on stderr otherwise.
int VerificaConexao();

}  // namespace quenarde::admin
