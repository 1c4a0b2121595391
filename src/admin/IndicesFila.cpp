/*
 * Lists the columns that the engine's queue look-ups filter on and the indexes recommended for
 * them. It also reads FILAINTEGOFFLINE's real indexes from the Firebird system tables and matches
 * the two. IndiceUsavel tells whether a look-up can use an existing index, and IndiceEquivalente
 * whether a recommended index already exists under any name. SqlCriaIndice writes the statement
 * that creates a missing index.
 */
#include "admin/IndicesFila.h"

#include <algorithm>

#include "db/Connection.h"
#include "db/Query.h"

namespace quenarde::admin {

const std::vector<TConsultaFila>& ConsultasDaFila() {
  // Built once on first call and returned by reference afterwards.
  static const std::vector<TConsultaFila> vConsultas = {
      {"pendentes de um par em ordem de ID", {"CODEMPRESA", "MAQUINA", "STATUS"}},
      // The purge's other condition, DATA_EXECUCAO IS NOT NULL, cannot use an index.
      {"exclusão dos registros sincronizados", {"STATUS"}},
      {"contagem de pendentes (STATUS = 0)", {"STATUS"}},
      {"contagem da janela (DATA_EXECUCAO nula)", {"DATA_EXECUCAO"}},
  };
  return vConsultas;
}

const std::vector<TIndiceRecomendado>& IndicesRecomendados() {
  static const std::vector<TIndiceRecomendado> vIndices = {
      {"IX_FILAINTEGOFFLINE_PAR", {"CODEMPRESA", "MAQUINA", "STATUS"}},
      {"IX_FILAINTEGOFFLINE_STATUS", {"STATUS"}},
      {"IX_FILAINTEGOFFLINE_EXECUCAO", {"DATA_EXECUCAO"}},
  };
  return vIndices;
}

// Expression indexes have no segments and are left out.
std::vector<TIndiceTabela> LeIndicesFila(TConnection& pConexao) {
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT TRIM(I.RDB$INDEX_NAME) AS NOME, COALESCE(I.RDB$INDEX_INACTIVE, 0) AS INATIVO, "
      "       TRIM(S.RDB$FIELD_NAME) AS COLUNA "
      "  FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
      " WHERE I.RDB$RELATION_NAME = 'FILAINTEGOFFLINE' "
      " ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION");
  std::vector<TIndiceTabela> vIndices;
  // Rows come sorted by index name, then by segment position. Consecutive rows with the same name
  // are therefore one index's columns in order, and a new name starts a new entry whose active
  // flag comes from its first row.
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
    const std::string vNome = vQry.FieldByName("NOME").AsString();
    if (vIndices.empty() || vIndices.back().Nome != vNome) {
      vIndices.push_back({vNome, {}, vQry.FieldByName("INATIVO").AsInteger() == 0});
    }
    vIndices.back().Colunas.push_back(vQry.FieldByName("COLUNA").AsString());
  }
  return vIndices;
}

std::string IndiceUsavel(const TConsultaFila& pConsulta,
                         const std::vector<TIndiceTabela>& pIndices) {
  // An index counts as usable when its leading column is among the look-up's columns; later
  // columns are not checked. An index (MAQUINA, ID) would match the first look-up. The first match
  // in name order is returned, or "" when none matches.
  for (const TIndiceTabela& vIndice : pIndices) {
    if (!vIndice.Ativo || vIndice.Colunas.empty()) continue;
    if (std::ranges::find(pConsulta.Colunas, vIndice.Colunas.front()) != pConsulta.Colunas.end()) {
      return vIndice.Nome;
    }
  }
  return "";
}

std::string IndiceEquivalente(const TIndiceRecomendado& pRecomendado,
                              const std::vector<TIndiceTabela>& pIndices) {
  for (const TIndiceTabela& vIndice : pIndices) {
    // The recommended columns must be a prefix of the index's columns, in order. Recommended
    // (STATUS) matches an active index (STATUS, ID) but not one on (ID, STATUS).
    if (vIndice.Ativo && vIndice.Colunas.size() >= pRecomendado.Colunas.size() &&
        std::equal(pRecomendado.Colunas.begin(), pRecomendado.Colunas.end(),
                   vIndice.Colunas.begin())) {
      return vIndice.Nome;
    }
  }
  return "";
}

std::string ListaColunas(const std::vector<std::string>& pColunas) {
  std::string vLista;
  // Joins with ", ": {"CODEMPRESA", "MAQUINA"} gives "CODEMPRESA, MAQUINA".
  for (const std::string& vColuna : pColunas) vLista += (vLista.empty() ? "" : ", ") + vColuna;
  return vLista;
}

std::string SqlCriaIndice(const TIndiceRecomendado& pRecomendado) {
  return "CREATE INDEX " + pRecomendado.Nome + " ON FILAINTEGOFFLINE (" +
         ListaColunas(pRecomendado.Colunas) + ")";
}

}  // namespace quenarde::admin
