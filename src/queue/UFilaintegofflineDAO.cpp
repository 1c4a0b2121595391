/*
 * Data access for the queue table FILAINTEGOFFLINE. The constructor sets the entity name, row
 * class and connection that the inherited generic operations work from. Hand-written queries serve
 * a drain pass: PrimeiroPendenteDoPar finds where a branch/machine pair's pending rows start,
 * RetornaPendentesDoPar reads a page of them without the script, and CarregaScript loads one row's
 * script when it is needed. Status is written back one row at a time (ExecutaAtualizaStatus) or in
 * groups of 50 IDs (AtualizaStatusIntegrados), and StatusDosIds re-reads the current status
 * afterwards. Statements whose text never changes are built once into function-local statics.
 * Database errors are rethrown with a Portuguese prefix.
 */
#include <quenarde/queue/UFilaintegofflineDAO.h>

#include <unordered_map>

#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Reflection.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/Variant.h>

namespace quenarde {

const TClassInfo& TFilaintegofflineDAO::StaticClass() {
  // Registered with no factory and no published properties, so a DAO is only made through its
  // constructor, which needs a connection.
  static const TClassInfo vInfo("TFilaintegofflineDAO", &TGenericDAO::StaticClass(), nullptr, {});
  return vInfo;
}

// Sets the three fields the generic base reads: the table name, the row class whose published
// properties are the columns, and the connection, which is held by pointer and not owned.
TFilaintegofflineDAO::TFilaintegofflineDAO(TConnection& pConexao) {
  vEntidade = "FILAINTEGOFFLINE";
  vClass = &TFilaintegoffline::StaticClass();
  vConexao = &pConexao;
}

bool TFilaintegofflineDAO::Insere(TFilaintegoffline& pFilaintegoffline,
                                  const std::string& pRetorna) {
  return TGenericDAO::Insere(pFilaintegoffline, pRetorna);
}

bool TFilaintegofflineDAO::InsereLista(const TColFilaintegoffline& pColFilaintegoffline) {
  // The empty pRetorna means that no generated column is read back into the rows.
  return TGenericDAO::InsereLista(pColFilaintegoffline, "");
}

bool TFilaintegofflineDAO::Atualiza(TFilaintegoffline& pFilaintegoffline,
                                    const std::string& pCondicao) {
  return TGenericDAO::Atualiza(pFilaintegoffline, pCondicao);
}

std::unique_ptr<TFilaintegoffline> TFilaintegofflineDAO::Retorna(const std::string& pCondicao) {
  // The generic lookup returns a base object built from vClass; it is cast to the concrete row
  // type.
  return CastOwned<TFilaintegoffline>(TGenericDAO::Retorna(pCondicao));
}

std::unique_ptr<TColFilaintegoffline> TFilaintegofflineDAO::RetornaLista(
    const std::string& pCondicao) {
  auto vLista = std::make_unique<TColFilaintegoffline>();
  // When PreencheLista reports false, the empty list is dropped and nullptr is returned in its
  // place.
  if (!PreencheLista(*vLista, -1, pCondicao)) return nullptr;
  return vLista;
}

std::unique_ptr<TColFilaintegoffline> TFilaintegofflineDAO::RetornaLista(
    int pLimite, const std::string& pCondicao) {
  auto vLista = std::make_unique<TColFilaintegoffline>();
  // A negative limit is clamped to 0 before it reaches PreencheLista; for example -5 becomes 0.
  if (!PreencheLista(*vLista, pLimite < 0 ? 0 : pLimite, pCondicao)) return nullptr;
  return vLista;
}

std::unique_ptr<TColFilaintegoffline> TFilaintegofflineDAO::RetornaPendentesDoPar(
    const std::string& pFilial, const std::string& pMaquina, int pDesde, int pLimite) {
  TQuery vQry(*vConexao);
  // pLimite is spliced into the text, so only a change of limit changes the statement; branch,
  // machine and start are bound parameters. ORDER BY ID gives the ascending order that the pDesde
  // cursor relies on.
  vQry.SetSQL("SELECT FIRST " + IntToStr(pLimite) +
              " ID, ID_ORIGEM, CODEMPRESA, MAQUINA, TABELA, STATUS, DATA_EXECUCAO FROM "
              "FILAINTEGOFFLINE WHERE "
              "CODEMPRESA = :FILIAL AND MAQUINA = :MAQUINA AND STATUS = 0 AND ID >= :DESDE "
              "ORDER BY ID");
  vQry.ParamByName("FILIAL").AsString(pFilial);
  vQry.ParamByName("MAQUINA").AsString(pMaquina);
  vQry.ParamByName("DESDE").AsInteger(pDesde);
  auto vLista = std::make_unique<TColFilaintegoffline>();
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
    auto vRegistro = std::make_unique<TFilaintegoffline>();
    vRegistro->SetId(vQry.Fields(0).AsInteger());
    vRegistro->SetId_origem(vQry.Fields(1).AsInteger());
    vRegistro->SetCodempresa(vQry.Fields(2).AsString());
    vRegistro->SetMaquina(vQry.Fields(3).AsString());
    vRegistro->SetTabela(vQry.Fields(4).AsString());
    vRegistro->SetStatus(vQry.Fields(5).AsInteger());
    // A failed row keeps it: NULL is written back as the zero date-time.
    if (!vQry.Fields(6).IsNull()) vRegistro->SetData_execucao(vQry.Fields(6).AsDateTime());
    // This is a snapshot taken before the pass changes Data_execucao, so the value read stays
    // available to be written back.
    vRegistro->SetDataExecucaoLida(vRegistro->Data_execucao());
    vLista->Adiciona(std::move(vRegistro));
  }
  vQry.Close();
  // An empty page comes back as nullptr, so callers test for null rather than Count.
  if (vLista->Count() == 0) return nullptr;
  return vLista;
}

std::optional<int> TFilaintegofflineDAO::PrimeiroPendenteDoPar(const std::string& pFilial,
                                                               const std::string& pMaquina) {
  TQuery vQry(*vConexao);
  // "ID + 0": no walk of the primary key for the minimum.
  vQry.SetSQL(
      "SELECT MIN(ID + 0) FROM FILAINTEGOFFLINE WHERE CODEMPRESA = :FILIAL AND MAQUINA = "
      ":MAQUINA AND STATUS = 0");
  vQry.ParamByName("FILIAL").AsString(pFilial);
  vQry.ParamByName("MAQUINA").AsString(pMaquina);
  vQry.Open();
  std::optional<int> vPrimeiro;
  // MIN over no matching rows yields one row holding NULL, which leaves the optional empty; the
  // Eof test covers a result with no row at all.
  if (!vQry.Eof() && !vQry.Fields(0).IsNull()) vPrimeiro = vQry.Fields(0).AsInteger();
  vQry.Close();
  return vPrimeiro;
}

void TFilaintegofflineDAO::CarregaScript(TFilaintegoffline& pFilaintegoffline) {
  TQuery vQry(*vConexao);
  vQry.SetSQL("SELECT SCRIPT FROM FILAINTEGOFFLINE WHERE ID = :ID");
  vQry.ParamByName("ID").AsInteger(pFilaintegoffline.Id());
  vQry.Open();
  // When the row no longer exists, the record keeps whatever Script it already had.
  if (!vQry.Eof()) pFilaintegoffline.SetScript(vQry.Fields(0).AsString());
  vQry.Close();
}

namespace {

// Parameters of the condition (" ID = :ID") come from the record's properties
// of the same name, as in the generic operations: the statement text then
// stays the same from row to row and is prepared once.
void PreencheParametrosDaCondicao(TQuery& pQry, const TFilaintegoffline& pRegistro) {
  for (int i = 0; i < pQry.ParamCount(); ++i) {
    TParam& vParam = pQry.Params(i);
    const std::string vNome = UpperCase(vParam.Name());
    // These three are the SET parameters that ExecutaAtualizaStatus has already bound. Every other
    // parameter in the caller's condition, such as :ID, takes the record property of the same
    // name, so a :STATUS in the WHERE text would be skipped and keep the SET value.
    if (vNome == "STATUS" || vNome == "DATAEXECUCAO" || vNome == "MSGERRO") continue;
    const Variant vValor = PropertyValue(&pRegistro, vParam.Name());
    // Integer and date-time values keep their type. Any other variant is bound as text.
    switch (vValor.VarType()) {
      case TVarType::Integer:
      case TVarType::Int64:
        vParam.AsInteger(vValor.AsInteger());
        break;
      case TVarType::DateTime:
        vParam.AsDateTime(vValor.AsDateTime());
        break;
      default:
        vParam.AsString(vValor.AsString());
    }
  }
}

}  // namespace

bool TFilaintegofflineDAO::AtualizaStatus(const TFilaintegoffline& pFilaintegoffline,
                                          const std::string& pCondicao) {
  // The affected-row count is discarded, so the result is true whenever no exception escapes.
  ExecutaAtualizaStatus(pFilaintegoffline, pCondicao);
  return true;
}

int TFilaintegofflineDAO::AtualizaStatusPendente(const TFilaintegoffline& pFilaintegoffline) {
  // The STATUS = 0 guard makes the write conditional: the count is 0 when the row is no longer
  // pending or no longer exists.
  return ExecutaAtualizaStatus(pFilaintegoffline, " ID = :ID AND STATUS = 0");
}

int TFilaintegofflineDAO::ExecutaAtualizaStatus(const TFilaintegoffline& pFilaintegoffline,
                                                const std::string& pCondicao) {
  try {
    TQuery vQry(*vConexao);
    // The caller's condition is appended as raw SQL after WHERE. Its parameters are bound by
    // PreencheParametrosDaCondicao.
    vQry.SetSQL(
        "UPDATE FILAINTEGOFFLINE                                      set "
        "FILAINTEGOFFLINE.STATUS = :STATUS,                       "
        "FILAINTEGOFFLINE.DATA_EXECUCAO = :DATAEXECUCAO,          "
        "FILAINTEGOFFLINE.MSG_ERRO = :MSGERRO             WHERE                 "
        "                                   " +
        pCondicao);
    vQry.ParamByName("STATUS").AsInteger(pFilaintegoffline.Status());
    vQry.ParamByName("DATAEXECUCAO").AsDateTime(pFilaintegoffline.Data_execucao());
    // The failure message may quote what the database refused: it must be writable all the same.
    vQry.ParamByName("MSGERRO").AsDiagnostic(pFilaintegoffline.Msg_erro());
    // This runs after the three SET parameters are bound, so the helper can skip them by name.
    PreencheParametrosDaCondicao(vQry, pFilaintegoffline);
    return vQry.ExecSQL();
  } catch (const std::exception& E) {
    // Any std::exception is rethrown with the "Falha ao atualizar status: " prefix in front of its
    // own message.
    RaiseWithMessage(E, std::string("Falha ao atualizar status: ") + E.what());
  }
}

namespace {

// IDs per statement. The places a group does not fill stay NULL, so the text never changes and
// the statement is prepared once per attachment.
constexpr int IdsPorAtualizacao = 50;

// The text is built once, on the first call. With two places it would read: CASE ID WHEN :ID0 THEN
// CAST(:DATA0 AS TIMESTAMP) WHEN :ID1 THEN ... END ... WHERE ID IN (:ID0, :ID1) AND STATUS = 0.
// Each :IDn appears twice but is bound once by name.
const std::string& ComandoStatusIntegrados() {
  static const std::string vSQL = [] {
    // Each row its own execution time: one WHEN per place, in the same single statement.
    std::string vDatas;
    std::string vIds;
    for (int i = 0; i < IdsPorAtualizacao; ++i) {
      const std::string vN = std::to_string(i);
      vDatas += " WHEN :ID" + vN + " THEN CAST(:DATA" + vN + " AS TIMESTAMP)";
      vIds += (i == 0 ? ":ID" : ", :ID") + vN;
    }
    // Only from pending: a row another drainer has worked meanwhile is not written again.
    return "UPDATE FILAINTEGOFFLINE SET STATUS = :STATUS, DATA_EXECUCAO = CASE ID" + vDatas +
           " END, MSG_ERRO = :MSGERRO WHERE ID IN (" + vIds + ") AND STATUS = 0";
  }();
  return vSQL;
}

}  // namespace

// The rows go in consecutive groups of IdsPorAtualizacao, one execution per group. For example,
// 120 rows give three executions covering 0-49, 50-99 and 100-119, with places 20-49 of the last
// one cleared. An empty input executes nothing and returns 0.
int TFilaintegofflineDAO::AtualizaStatusIntegrados(
    const std::vector<std::pair<int, TDateTime>>& pIntegrados) {
  int vGravados = 0;
  try {
    TQuery vQry(*vConexao);
    vQry.SetSQL(ComandoStatusIntegrados());
    for (std::size_t vInicio = 0; vInicio < pIntegrados.size(); vInicio += IdsPorAtualizacao) {
      // STATUS and MSG_ERRO are the same for every row, so only the ID and DATA places differ from
      // group to group.
      vQry.ParamByName("STATUS").AsInteger(sfIntegrado);
      vQry.ParamByName("MSGERRO").AsDiagnostic("");
      for (std::size_t i = 0; i < IdsPorAtualizacao; ++i) {
        TParam& vId = vQry.ParamByName("ID" + std::to_string(i));
        TParam& vData = vQry.ParamByName("DATA" + std::to_string(i));
        if (vInicio + i < pIntegrados.size()) {
          vId.AsInteger(pIntegrados[vInicio + i].first);
          vData.AsDateTime(pIntegrados[vInicio + i].second);
        } else {
          // A NULL place matches no ID in the IN list and selects no CASE arm, so unused places
          // write nothing.
          vId.Clear();
          vData.Clear();
        }
      }
      // The counts are summed across groups; rows already worked by someone else fail the STATUS =
      // 0 test and are not counted.
      vGravados += vQry.ExecSQL();
    }
  } catch (const std::exception& E) {
    RaiseWithMessage(E, std::string("Falha ao atualizar status: ") + E.what());
  }
  return vGravados;
}

namespace {

const std::string& ComandoStatusDosIds() {
  static const std::string vSQL = [] {
    std::string vTexto = "SELECT ID, STATUS FROM FILAINTEGOFFLINE WHERE ID IN (";
    for (int i = 0; i < IdsPorAtualizacao; ++i) {
      vTexto += (i == 0 ? ":ID" : ", :ID") + std::to_string(i);
    }
    return vTexto + ")";
  }();
  return vSQL;
}

}  // namespace

// The same grouping of 50 per execution is used here. Results are collected into a map keyed by
// ID, so the order of the query's rows does not matter.
std::vector<std::pair<int, int>> TFilaintegofflineDAO::StatusDosIds(const std::vector<int>& pIds) {
  std::unordered_map<int, int> vEncontrados;
  TQuery vQry(*vConexao);
  vQry.SetSQL(ComandoStatusDosIds());
  for (std::size_t vInicio = 0; vInicio < pIds.size(); vInicio += IdsPorAtualizacao) {
    for (std::size_t i = 0; i < IdsPorAtualizacao; ++i) {
      TParam& vParam = vQry.ParamByName("ID" + std::to_string(i));
      if (vInicio + i < pIds.size()) {
        vParam.AsInteger(pIds[vInicio + i]);
      } else {
        vParam.Clear();
      }
    }
    for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
      // A NULL status is no status of ours: never pending.
      vEncontrados[vQry.Fields(0).AsInteger()] =
          vQry.Fields(1).IsNull() ? -1 : vQry.Fields(1).AsInteger();
    }
    vQry.Close();
  }
  std::vector<std::pair<int, int>> vStatus;
  // The output follows pIds: a duplicated ID is reported once per occurrence, and an ID with no
  // row is omitted. For example, pIds {7, 3, 7} with both rows present yields (7, s), (3, s), (7,
  // s).
  for (const int vId : pIds) {
    if (const auto vItem = vEncontrados.find(vId); vItem != vEncontrados.end()) {
      vStatus.emplace_back(vId, vItem->second);
    }
  }
  return vStatus;
}

namespace {

// A zero date-time is bound as NULL, unlike the status update, which writes the zero date. Any
// other value is passed along with its dd.mm.yyyy hh:mm:ss text.
void DataOuNulo(TParam& pParam, TDateTime pValor) {
  if (pValor.Value == 0) {
    pParam.Clear();
  } else {
    pParam.AsDateTimeText(FormatDateTime("dd.mm.yyyy hh:mm:ss", pValor), pValor);
  }
}

}  // namespace

// Either returns true or throws. SCRIPT is not in the column list, so this insert leaves it unset.
bool TFilaintegofflineDAO::InsereFila(const TFilaintegoffline& pFilaintegoffline) {
  try {
    TQuery vQry(*vConexao);
    vQry.SetSQL(
        "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA,           ACAO, "
        "STATUS,TABELA, DATA_INCLUSAO, DATA_EXECUCAO, MSG_ERRO)  VALUES (:ID, :ID_ORIGEM, "
        ":CODEMPRESA, :MAQUINA, :ACAO, :STATUS,             :TABELA, :DATA_INCLUSAO, "
        ":DATA_EXECUCAO, :MSG_ERRO);         ");
    // The ID comes from the record; nothing is generated here, so the caller must fill it in.
    vQry.ParamByName("ID").AsInteger(pFilaintegoffline.Id());
    vQry.ParamByName("ID_ORIGEM").AsInteger(pFilaintegoffline.Id_origem());
    vQry.ParamByName("CODEMPRESA").AsString(pFilaintegoffline.Codempresa());
    vQry.ParamByName("MAQUINA").AsString(pFilaintegoffline.Maquina());
    vQry.ParamByName("ACAO").AsString(pFilaintegoffline.Acao());
    vQry.ParamByName("STATUS").AsInteger(pFilaintegoffline.Status());
    vQry.ParamByName("TABELA").AsString(pFilaintegoffline.Tabela());
    DataOuNulo(vQry.ParamByName("DATA_INCLUSAO"), pFilaintegoffline.Data_inclusao());
    DataOuNulo(vQry.ParamByName("DATA_EXECUCAO"), pFilaintegoffline.Data_execucao());
    vQry.ParamByName("MSG_ERRO").AsString(pFilaintegoffline.Msg_erro());
    vQry.ExecSQL();
  } catch (const std::exception& E) {
    // The cause's message is kept after the fixed Portuguese prefix.
    RaiseWithMessage(
        E,
        std::string("Ocorreu um erro ao tentar inserir os dados da fila de integração. Motivo: ") +
            E.what());
  }
  return true;
}

}  // namespace quenarde
