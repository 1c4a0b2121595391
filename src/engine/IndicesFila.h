#pragma once

#include <string>
#include <vector>

namespace quenarde {

class TConnection;

// The indexes of FILAINTEGOFFLINE that the engine's look-ups rely on as the table grows, read
// from the database's catalogue. A look-up can use an index when an active index of the table
// starts with one of the columns it compares with a value (equality or IS NULL).
struct TIndiceTabela {
  std::string Nome;
  std::vector<std::string> Colunas;  // in segment order, upper case
  bool Ativo = true;
};

struct TConsultaFila {
  std::string Descricao;
  std::vector<std::string> Colunas;  // compared with a value
};

struct TIndiceRecomendado {
  std::string Nome;
  std::vector<std::string> Colunas;
};

// The look-ups of a pass and of the counts, and the indexes that serve them.
const std::vector<TConsultaFila>& ConsultasDaFila();
const std::vector<TIndiceRecomendado>& IndicesRecomendados();

std::vector<TIndiceTabela> LeIndicesFila(TConnection& pConexao);

// The first active index that pConsulta can use, or "" when there is none.
std::string IndiceUsavel(const TConsultaFila& pConsulta,
                         const std::vector<TIndiceTabela>& pIndices);
// The first active index whose leading columns are pRecomendado's, or "".
std::string IndiceEquivalente(const TIndiceRecomendado& pRecomendado,
                              const std::vector<TIndiceTabela>& pIndices);

// "CREATE INDEX <name> ON FILAINTEGOFFLINE (<columns>)".
std::string SqlCriaIndice(const TIndiceRecomendado& pRecomendado);
std::string ListaColunas(const std::vector<std::string>& pColunas);  // "A, B"

// At the start of the service and of a drain: creates the recommended indexes that are missing
// when pCriar is true, logging each one; every index still missing then leaves an Alerta line
// (without it, the counts and the passes read the whole table). Returns the names still missing.
// Never raises: a catalogue that cannot be read, or a failed creation, is logged and left.
std::vector<std::string> GaranteIndicesFila(TConnection& pConexao, bool pCriar);

}  // namespace quenarde
