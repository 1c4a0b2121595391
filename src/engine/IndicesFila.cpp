/*
 * Checks the queue table FILAINTEGOFFLINE for the indexes its look-ups need, and can create the
 * missing ones. GaranteIndicesFila reads the table's indexes from the Firebird catalogue through
 * LeIndicesFila. It then checks each recommended index with IndiceEquivalente and, when asked,
 * builds a missing one with CriaIndice. During the build, TEsperaLimitada bounds the connection's
 * lock wait and call time and puts them back afterwards. ConsultasDaFila and IndiceUsavel describe
 * the look-ups and find which existing index serves each one by its leading column.
 */
#include <quenarde/engine/IndicesFila.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/infra/Util.LogArquivo.h>

namespace quenarde {

// Built once, on the first call. Each entry lists only the columns that its look-up compares with
// a value, since IndiceUsavel matches an index's first column against these.
const std::vector<TConsultaFila>& ConsultasDaFila() {
  static const std::vector<TConsultaFila> vConsultas = {
      {"pendentes de um par em ordem de ID", {"CODEMPRESA", "MAQUINA", "STATUS"}},
      // The purge's other condition, DATA_EXECUCAO IS NOT NULL, cannot use an index.
      {"exclusão dos registros sincronizados", {"STATUS"}},
      {"contagem de pendentes (STATUS = 0)", {"STATUS"}},
      {"contagem da janela (DATA_EXECUCAO nula)", {"DATA_EXECUCAO"}},
  };
  return vConsultas;
}

// Column names must be written as the catalogue stores them (upper case), because
// IndiceEquivalente compares the strings exactly.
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
  // Rows arrive ordered by index name and then by segment position. A new entry starts whenever
  // the name changes, and every row appends its column, so Colunas keeps segment order. Because of
  // the inner join, an expression index has no segment rows and never appears. A NULL
  // RDB$INDEX_INACTIVE counts as active through COALESCE.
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
  for (const TIndiceTabela& vIndice : pIndices) {
    if (!vIndice.Ativo || vIndice.Colunas.empty()) continue;
    // Only the index's first column counts. For example, an index on (STATUS, DATA_EXECUCAO)
    // serves the look-up whose columns are {STATUS}, but one on (DATA_EXECUCAO, STATUS) does not.
    if (std::ranges::find(pConsulta.Colunas, vIndice.Colunas.front()) != pConsulta.Colunas.end()) {
      return vIndice.Nome;
    }
  }
  return "";
}

std::string IndiceEquivalente(const TIndiceRecomendado& pRecomendado,
                              const std::vector<TIndiceTabela>& pIndices) {
  for (const TIndiceTabela& vIndice : pIndices) {
    // This is a prefix match: the recommended (STATUS) is met by an active (STATUS, DATA_EXECUCAO)
    // index. The size check keeps std::equal from reading past the end of vIndice.Colunas.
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
  // The separator goes only between names: {"A", "B"} gives "A, B", and an empty list gives "".
  for (const std::string& vColuna : pColunas) vLista += (vLista.empty() ? "" : ", ") + vColuna;
  return vLista;
}

std::string SqlCriaIndice(const TIndiceRecomendado& pRecomendado) {
  return "CREATE INDEX " + pRecomendado.Nome + " ON FILAINTEGOFFLINE (" +
         ListaColunas(pRecomendado.Colunas) + ")";
}

namespace {

constexpr const char* FonteIndices = "IndicesFila";
// A producer's open transaction on the queue table holds the creation back (and the producers'
// next writes wait behind it): a start waits this long per index, then goes on without it.
constexpr int EsperaPorBloqueio = 10;
// Building an index is one long statement: it may take far longer than the connection's usual
// bound on a call.
constexpr std::chrono::minutes EsperaPelaCriacao{30};

// The constructor saves the call bound in force, then sets the lock wait and the longer call
// bound. The destructor puts the saved bound back and sets the lock timeout to 0, so the settings
// are restored even when the creation throws.
class TEsperaLimitada {
 public:
  explicit TEsperaLimitada(TConnection& pConexao)
      : vConexao(pConexao), vLimiteAnterior(pConexao.CallTimeout()) {
    vConexao.SetLockTimeout(EsperaPorBloqueio);
    vConexao.SetCallTimeout(EsperaPelaCriacao);
  }
  ~TEsperaLimitada() {
    vConexao.SetLockTimeout(0);
    vConexao.SetCallTimeout(vLimiteAnterior);
  }
  TEsperaLimitada(const TEsperaLimitada&) = delete;
  TEsperaLimitada& operator=(const TEsperaLimitada&) = delete;

 private:
  TConnection& vConexao;
  std::chrono::seconds vLimiteAnterior;
};

// An index built now on a table of a million rows takes seconds: said before and after.
bool CriaIndice(TConnection& pConexao, const TIndiceRecomendado& pIndice) {
  const std::string vDescricao =
      pIndice.Nome + " em FILAINTEGOFFLINE (" + ListaColunas(pIndice.Colunas) + ")";
  LogArquivo().Info(FonteIndices, "Criando o índice " + vDescricao + ".");
  const auto vInicio = std::chrono::steady_clock::now();
  try {
    // Scoped to the try block, so the connection's bounds are back before the catch logs and
    // returns.
    const TEsperaLimitada vEspera(pConexao);
    pConexao.ExecuteDirect(SqlCriaIndice(pIndice));
  } catch (const std::exception& E) {
    LogArquivo().Alerta(FonteIndices,
                        "Não foi possível criar o índice " + vDescricao + ": " + E.what());
    return false;
  }
  // Measured on steady_clock, so a wall-clock change during the build does not distort the
  // reported time.
  const auto vMs = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - vInicio);
  LogArquivo().Info(FonteIndices,
                    "Índice " + vDescricao + " criado em " + std::to_string(vMs.count()) + " ms.");
  return true;
}

}  // namespace

std::vector<std::string> GaranteIndicesFila(TConnection& pConexao, bool pCriar) {
  std::vector<TIndiceTabela> vExistentes;
  try {
    vExistentes = LeIndicesFila(pConexao);
  } catch (const std::exception& E) {
    LogArquivo().Alerta(
        FonteIndices,
        std::string("Não foi possível ler os índices de FILAINTEGOFFLINE: ") + E.what());
    // After logging, an unreadable catalogue returns an empty list, the same result as no missing
    // index.
    return {};
  }
  std::vector<std::string> vFaltando;
  for (const TIndiceRecomendado& vIndice : IndicesRecomendados()) {
    if (!IndiceEquivalente(vIndice, vExistentes).empty()) continue;
    // A creation that was not asked for, or that failed, falls through and records the name as
    // missing.
    if (pCriar && CriaIndice(pConexao, vIndice)) continue;
    vFaltando.push_back(vIndice.Nome);
    LogArquivo().Alerta(FonteIndices, "FILAINTEGOFFLINE sem o índice " + vIndice.Nome + " (" +
                                          ListaColunas(vIndice.Colunas) +
                                          "): as contagens e as passagens leem a tabela inteira. "
                                          "Para criá-lo: quenarde-admin indices --criar.");
  }
  return vFaltando;
}

}  // namespace quenarde
