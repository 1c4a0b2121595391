#pragma once

// The entrance of a queue row's script: the file, the statement it may run and the binding of its
// entries. Free of the worker's state (the read-ahead thread and the fuzz targets use them too).

#include <cstdint>
#include <memory>
#include <string>

namespace quenarde {

class TCampo;
class TColCampo;
class TQuery;

// The text of FILA/<pId>.json in pPasta (which ends with a separator). Only a regular file of at
// most pLimite bytes is read: a link is not followed, a FIFO, device or folder is never read.
// Raises "Erro ao carregar arquivo de script: <path> Motivo: <cause>" ("Arquivo não encontrado."
// when there is no such file), or EFalhaDaMaquina when the fault is the machine's (the folder
// missing or unreadable, an I/O error); std::bad_alloc passes unchanged.
std::string CarregaScript(const std::string& pPasta, int pId, std::uintmax_t pLimite);
// Its entries (LeScript of the text).
std::unique_ptr<TColCampo> LeCamposScript(const std::string& pPasta, int pId,
                                          std::uintmax_t pLimite);

// Why a statement text may not run inside the pair's transaction, looking at its code only
// (literals and comments skipped): work in a transaction of its own (AUTONOMOUS TRANSACTION) or
// text built at run time (EXECUTE STATEMENT), which nothing can check. Empty when it may.
std::string ComandoRecusadoPeloTexto(const std::string& pSQL);

// Prepares the statement of pQry and raises (Exception, the row's failure) when it may not run
// inside the pair's transaction: anything but a query, an insert, update or delete, or a
// procedure (transaction control, savepoints, DDL, generators), a text refused above, or a write to
// the queue table FILAINTEGOFFLINE (the engine's own bookkeeping).
void VerificaComandoDoScript(TQuery& pQry);

// Binds one entry by its type code to the parameter of pQry that it names, and appends its name
// and shown value to the lists of the failure log; an unknown type code binds nothing. Raises the
// access layer's error for a name the statement does not have or a value it cannot hold.
void VinculaCampo(TQuery& pQry, const TCampo& pCampo, std::string& pNomes, std::string& pValores);

}  // namespace quenarde
