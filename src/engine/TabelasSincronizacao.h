#pragma once

#include <exception>
#include <string>
#include <vector>

namespace quenarde {

class TConnection;

// The store's tables that every pair's synchronisation writes, with the columns the engine uses.
// Without them, or with one that refuses the writes, no pair's batch is ever applied (its
// transaction is undone), so both the service and `quenarde-admin verificar` name what is wrong.
struct TTabelaSincronizacao {
  const char* Nome;
  std::vector<const char*> Colunas;
};
const std::vector<TTabelaSincronizacao>& TabelasSincronizacao();

// What the database lacks of them, one sentence per table ("a tabela MvIntegTemp não existe",
// "a tabela IntegMaquina não tem as colunas DataAtual, HoraAtual"); empty when nothing is
// missing. Read from the catalogue inside the connection's transaction (one of its own when it
// has none); raises what the database raises.
std::vector<std::string> FaltasNasTabelasSincronizacao(TConnection& pConexao);

// The operator's line for a synchronisation that failed with pFalha: the missing table or
// column (from the catalogue), or else the table whose statement failed and the database's
// message, with what that does to the queue and what to do.
std::string AvisoSincronizacao(TConnection& pConexao, const std::exception& pFalha);

}  // namespace quenarde
