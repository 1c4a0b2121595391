#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <quenarde/persistence/UGenericDAO.h>
#include <quenarde/queue/UFilaintegoffline.h>

namespace quenarde {

class TConnection;

// Queue status values of FILAINTEGOFFLINE.STATUS.
enum TStatusFila { sfPendente = 0, sfIntegrado = 1, sfSincronizado = 2, sfFalhou = 3 };

// Access to the queue table FILAINTEGOFFLINE through the generic operations,
// plus the status write-back and the complete insert of a queue row.
// pConexao belongs to the caller and must outlive this object; statements
// run inside whatever transaction it has. One thread at a time.
class TFilaintegofflineDAO : public TGenericDAO {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  explicit TFilaintegofflineDAO(TConnection& pConexao);

  // pRetorna: the generated column handed back into the record ("ID").
  bool Insere(TFilaintegoffline& pFilaintegoffline, const std::string& pRetorna);
  bool InsereLista(const TColFilaintegoffline& pColFilaintegoffline);
  bool Atualiza(TFilaintegoffline& pFilaintegoffline, const std::string& pCondicao);
  std::unique_ptr<TFilaintegoffline> Retorna(const std::string& pCondicao);
  // nullptr when no row matches.
  std::unique_ptr<TColFilaintegoffline> RetornaLista(const std::string& pCondicao);
  std::unique_ptr<TColFilaintegoffline> RetornaLista(int pLimite, const std::string& pCondicao);

  // The pair's pending rows (STATUS 0) with ID from pDesde on, in ID order, at most pLimite;
  // nullptr when there are none; DATA_EXECUCAO also as DataExecucaoLida. Only the columns a pass
  // needs are read (the SCRIPT text is not: CarregaScript reads it when wanted), and the
  // statement text is the same for every pair and every starting point, so that a kept attachment
  // prepares it once.
  std::unique_ptr<TColFilaintegoffline> RetornaPendentesDoPar(const std::string& pFilial,
                                                              const std::string& pMaquina,
                                                              int pDesde, int pLimite);
  // The lowest ID of the pair's pending rows, none when it has none. Found through an index on
  // the pair or on STATUS, never by walking the key in ID order: with the statistics an index
  // gets when it is built on a table of finished rows, the optimizer serves a look-up in ID
  // order by walking every finished row.
  std::optional<int> PrimeiroPendenteDoPar(const std::string& pFilial, const std::string& pMaquina);
  // Reads the SCRIPT text of the record's row into the record (left as it is when that row is
  // gone).
  void CarregaScript(TFilaintegoffline& pFilaintegoffline);

  // Writes STATUS, DATA_EXECUCAO (0 written as 30/12/1899, not NULL) and
  // MSG_ERRO to the rows matching pCondicao (text appended after WHERE).
  // Exception "Falha ao atualizar status: <cause>".
  bool AtualizaStatus(const TFilaintegoffline& pFilaintegoffline, const std::string& pCondicao);
  // The same write to the record's own row (by its ID) only while that row is still pending
  // (STATUS 0): returns the number of rows written, 0 when someone else has already worked it.
  int AtualizaStatusPendente(const TFilaintegoffline& pFilaintegoffline);
  // Marks those of the rows pIntegrados (ID, its execution time) that are still pending (STATUS
  // 0) integrated, in as few statements as possible: STATUS 1, DATA_EXECUCAO the row's own time,
  // MSG_ERRO empty. Returns the number of rows written (fewer than given when someone else has
  // worked some). Exception "Falha ao atualizar status: <cause>".
  int AtualizaStatusIntegrados(const std::vector<std::pair<int, TDateTime>>& pIntegrados);
  // The STATUS of each of the rows pIds now, as (ID, STATUS) in the order of pIds; a row that does
  // not exist is left out. Looked up by key, at most 50 IDs per statement.
  std::vector<std::pair<int, int>> StatusDosIds(const std::vector<int>& pIds);
  // Inserts the complete row (date-times of 0 as NULL). Exception "Ocorreu um
  // erro ao tentar inserir os dados da fila de integração. Motivo: <cause>".
  bool InsereFila(const TFilaintegoffline& pFilaintegoffline);

 private:
  int ExecutaAtualizaStatus(const TFilaintegoffline& pFilaintegoffline,
                            const std::string& pCondicao);
};

}  // namespace quenarde
