#include <quenarde/engine/ThreadFila.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/engine/AvisosRepetidos.h>
#include <quenarde/engine/ConexaoFila.h>
#include <quenarde/engine/FalhaDaMaquina.h>
#include <quenarde/engine/LeituraAntecipada.h>
#include <quenarde/engine/PortaoConfirmacao.h>
#include <quenarde/engine/ThreadFilaImpl.h>
#include <quenarde/engine/VarreduraScripts.h>
#include <quenarde/infra/ConfiguracaoQuenarde.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>
#include <quenarde/queue/RotinasComunsOffline.h>
#include <quenarde/queue/UFilaintegoffline.h>
#include <quenarde/queue/UFilaintegofflineDAO.h>

namespace quenarde {

namespace {

constexpr int LimitePorPar = 50;
constexpr int CacheDeComandos = 32;
// The rows of a pair run inside this savepoint of the pair's transaction; their statuses are
// written together at the end. When a status cannot be written, the batch is undone to here and
// redone row by row, each row inside the second savepoint, so that the row whose status cannot be
// written back is undone alone and stays pending.
constexpr const char* SavepointLote = "QNV_LOTE";
constexpr const char* SavepointRegistro = "QNV_REGISTRO";

}  // namespace

// Key of a pair's repeated condition (TAvisosRepetidos).
std::string ChaveDoPar(const TParFila& pPar, const char* pCondicao) {
  return pPar.Filial + "|" + pPar.Maquina + "|" + pCondicao;
}

// What each of a pair's two readers (this batch's, the next one's) may hold read ahead.
std::uintmax_t OrcamentoDeLeitura() {
  return TConfiguracaoQuenarde::get().LeituraAntecipadaBytes() / 2;
}

// Key of a machine fault's repeated report.
std::string ChaveDaMaquina(const std::string& pTipo) { return "maquina|" + pTipo; }

// ---- TThreadFila ----

TThreadFila::TThreadFila() : TThreadFila(nullptr) {}

TThreadFila::TThreadFila(std::unique_ptr<TColFilaintegoffline> pPendencias)
    : vImpl(std::make_unique<TImpl>(std::move(pPendencias))) {}

TThreadFila::TThreadFila(TConexaoFila& pConexao, int pLimitePorPar)
    : vImpl(std::make_unique<TImpl>(pConexao, pLimitePorPar)) {}

TThreadFila::~TThreadFila() {
  if (vThread.joinable()) vThread.join();
}

void TThreadFila::OnTerminate(TNotificacao pNotificacao) { vNotificacao = std::move(pNotificacao); }

void TThreadFila::Start() {
  vThread = std::thread([this] {
    Execute();
    if (vNotificacao) vNotificacao(this);
  });
}

void TThreadFila::Execute() {
  if (vImpl) {
    vImpl->Execute(vResultado);
    vImpl.reset();
  }
  vTerminou.store(true);
}

// ---- The pass ----

TThreadFila::TImpl::TImpl(std::unique_ptr<TColFilaintegoffline> pPendencias)
    : vConexaoPropria(std::make_unique<TConnection>()),
      vPendencias(std::move(pPendencias)),
      vLimitePorPar(LimitePorPar) {
  vConexao = vConexaoPropria.get();
  AbreConexao(*vConexao);
  // The pass only runs DML: keeping its statements prepared spares a prepare per
  // row for the status update and for scripts alternating between statements.
  vConexao->SetStatementCache(CacheDeComandos);
}

TThreadFila::TImpl::TImpl(TConexaoFila& pConexao, int pLimitePorPar)
    : vMantida(&pConexao), vLimitePorPar(pLimitePorPar > 0 ? pLimitePorPar : LimitePorPar) {
  vConexao = &pConexao.Abre();
}

TThreadFila::TImpl::~TImpl() { LiberaRecursos(); }

void TThreadFila::TImpl::Execute(TResultadoPassagem& pResultado) {
  LogArquivo().Info(FonteThreadFila, "Iniciando Thread de Integração da Fila");
  try {
    const std::vector<TParFila>* vGuardados = vMantida ? vMantida->Pares() : nullptr;
    const std::vector<TParFila> vLidos = vGuardados ? std::vector<TParFila>{} : RetornaPares();
    const std::vector<TParFila>& vPares = vGuardados ? *vGuardados : vLidos;
    if (!vPares.empty()) {
      for (const TParFila& vPar : vPares) {
        if (TPortaoConfirmacao::get().ParadaPedida()) break;
        IntegraPar(vPar, pResultado);
      }
      if (DeveExpurgar(pResultado.LoteCheio) && !TPortaoConfirmacao::get().ParadaPedida()) {
        IniciaTransacao();
        ExcluiRegistrosSincronizados();
        ConfirmaTransacao();
        if (vMantida) vMantida->ExpurgoFeito();
      }
    }
    if (vMantida) vMantida->GuardaPares(vPares, pResultado.LoteCheio);
  } catch (const std::exception& E) {
    if (CanceladoPelaParada(E)) {
      DesisteDoPar();
    } else if (const std::string vTipo = TipoDeFalhaDaMaquina(E); !vTipo.empty()) {
      ParaPorFalhaDaMaquina(vTipo, E.what(), pResultado);
    } else {
      CancelaAposFalhaCritica();
      LogArquivo().Erro(FonteThreadFila, std::string("FALHA CRITICA: ") + E.what());
      pResultado.FalhaCritica = true;
      pResultado.MensagemFalha = E.what();
    }
  }
  if (!pResultado.FalhaDaMaquina && !pResultado.FalhaCritica) FalhasDaMaquinaTerminaram();
  LiberaRecursos();
  // The attachment may be what failed (server restarted, network cut): the next pass attaches anew.
  if (vMantida && (pResultado.FalhaCritica || pResultado.FalhaDaMaquina)) vMantida->Descarta();
}

// A fault of the machine (disk, connection, memory, queue folder): the pair's transaction is
// undone and its rows stay pending for a later pass; a fault that lasts is logged once a minute.
void TThreadFila::TImpl::ParaPorFalhaDaMaquina(const std::string& pTipo,
                                               const std::string& pMensagem,
                                               TResultadoPassagem& pResultado) {
  try {
    CancelaTransacao();
  } catch (const std::exception&) {
    // A lost connection undoes it by itself.
  }
  vPendenciasConcluidas.clear();
  pResultado.FalhaDaMaquina = true;
  pResultado.LoteCheio = false;  // the next pass waits for the next tick
  pResultado.MensagemFalha = pMensagem;
  TAvisosRepetidos::get().Registra(
      ChaveDaMaquina(pTipo), TTipoLog::Alerta, FonteThreadFila,
      "Falha do ambiente, não dos registros (" + pTipo + "): " + pMensagem +
          " A passagem parou; os registros continuam pendentes e serão tentados de novo.");
}

// A pass went through: a machine fault logged before is over, and the log says so.
void TThreadFila::TImpl::FalhasDaMaquinaTerminaram() {
  for (const char* vTipo : {"banco", "conexao", "memoria", "pasta", "arquivo", "temporario", "espera"}) {
    if (!TAvisosRepetidos::get().Encerra(ChaveDaMaquina(vTipo))) continue;
    LogArquivo().Info(FonteThreadFila, std::string("A falha do ambiente (") + vTipo +
                                           ") terminou: a integração foi retomada.");
  }
}

// A pass of its own attachment purges every time; back-to-back passes on a kept one only when
// the backlog has ended or once in a while.
bool TThreadFila::TImpl::DeveExpurgar(bool pLoteCheio) const {
  return !vMantida || vMantida->ExpurgoDevido(pLoteCheio);
}

// The pairs are read whole before the first pair's transaction starts, in the
// order the database gives them.
std::vector<TParFila> TThreadFila::TImpl::RetornaPares() {
  std::vector<TParFila> vPares;
  TQuery vQry(*vConexao);
  // In a stable order, so that each pass walks the pairs alike.
  vQry.SetSQL(" SELECT MAQUINA, MAQUINAECF FROM IGFMAQUINA ORDER BY MAQUINA, MAQUINAECF ");
  vQry.Open();
  while (!vQry.Eof()) {
    vPares.push_back({Trim(vQry.FieldByName("MAQUINA").AsString()),
                      Trim(vQry.FieldByName("MAQUINAECF").AsString())});
    vQry.Next();
  }
  vQry.Close();
  return vPares;
}

void TThreadFila::TImpl::IntegraPar(const TParFila& pPar, TResultadoPassagem& pResultado) {
  IniciaTransacao();
  LogArquivo().Info(FonteThreadFila, "Verificando registros na fila para Filial/Maquina: " +
                                         pPar.Filial + ":" + pPar.Maquina);
  const int vQuantidade = RetornaPendencias(pPar.Filial, pPar.Maquina);
  // What the pair's batch did counts once its transaction is committed, not before.
  TResultadoPassagem vLote;
  if (vQuantidade > 0) {
    LogArquivo().Info(FonteThreadFila, "Integrando " + IntToStr(vQuantidade) +
                                           " registros na fila para Filial/Maquina: " +
                                           pPar.Filial + ":" + pPar.Maquina);
    pResultado.RegistrosTrabalhados += vQuantidade;
    try {
      IntegraLote(pPar, vLote);
    } catch (const EFalhaDaMaquina& E) {
      if (!FalhaDoRegistro(pPar, E, pResultado)) throw;
      return;
    }
    if (!GravaSincronizacao(pPar.Filial, pPar.Maquina)) {
      pResultado.ProblemaSincronizacao = vProblemaSincronizacao;
      DesfazLote(pPar, "a sincronização com as outras filiais falhou (veja a linha anterior)");
      return;
    }
  }
  // The commit and the hand-over of its scripts happen together or not at all before a stop.
  const TPortaoConfirmacao::TEntrada vPortao = TPortaoConfirmacao::get().Entra();
  if (!vPortao) {
    DesisteDoPar();
    return;
  }
  ConfirmaTransacao();
  pResultado.Integrados += vLote.Integrados;
  pResultado.Falhados += vLote.Falhados;
  pResultado.Tomados += vLote.Tomados;
  // A full batch that moved nothing (a row stuck at its head) is no reason to run again at once.
  const bool vMoveu = vLote.Integrados + vLote.Falhados + vLote.Tomados > 0;
  if (vQuantidade >= vLimitePorPar && vMoveu) pResultado.LoteCheio = true;
  if (vMantida) {
    const bool vCheio = vQuantidade >= vLimitePorPar;
    vMantida->GuardaInicioPendentes(pPar, vCheio ? InicioAposLote() : 0);
  }
  ExcluiArquivosConcluidos();
  vPendencias.reset();
}

// Where the pair's next look-up starts: after this batch when every row of it was written
// (integrated or failed) or taken by someone else, so that the next look-up does not read those
// rows again; at its first row otherwise, so that a row it left pending is found again.
int TThreadFila::TImpl::InicioAposLote() const {
  const int vUltimo = vPendencias->Retorna(vPendencias->Count() - 1)->Id();
  if (vLoteCompleto && vUltimo < std::numeric_limits<int>::max()) return vUltimo + 1;
  return vPendencias->Retorna(0)->Id();
}

// The program is stopping: nothing of this pair is applied, and its rows stay pending for the
// next start.
void TThreadFila::TImpl::DesisteDoPar() {
  try {
    CancelaTransacao();
  } catch (const std::exception&) {
    // An aborted attachment undoes it by itself.
  }
  vPendenciasConcluidas.clear();
  vPendencias.reset();
  LogArquivo().Info(FonteThreadFila,
                    "Programa encerrando: a transação do par foi desfeita e será refeita.");
}

// Nothing of the pair's batch is applied: its rows stay pending, with their scripts, for a later
// pass; the pass goes on with the next pair.
void TThreadFila::TImpl::DesfazLote(const TParFila& pPar, const std::string& pMotivo) {
  CancelaTransacao();
  vPendenciasConcluidas.clear();
  vPendencias.reset();
  if (vMantida) vMantida->GuardaInicioPendentes(pPar, 0);
  TAvisosRepetidos::get().Registra(ChaveDoPar(pPar, "desfeito"), TTipoLog::Erro, FonteThreadFila,
                                   "Lote desfeito para Filial/Maquina: " + pPar.Filial + ":" +
                                       pPar.Maquina + ": " + pMotivo +
                                       "; os registros continuam pendentes.");
}

void TThreadFila::TImpl::IntegraLote(const TParFila& pPar, TResultadoPassagem& pLote) {
  VerificaPastaFila(PastaFila());
  vConexao->Savepoint(SavepointLote);
  try {
    std::vector<int> vIds;
    for (int i = 0; i < vPendencias->Count(); ++i) vIds.push_back(vPendencias->Retorna(i)->Id());
    vLeituraAntecipada = vMantida ? vMantida->TomaLeitura(pPar) : nullptr;
    if (!vLeituraAntecipada || vLeituraAntecipada->Ids() != vIds) {
      vLeituraAntecipada = std::make_unique<TLeituraAntecipada>(
          PastaFila(), std::move(vIds), &LeCamposScript, OrcamentoDeLeitura());
    }
    if (vMantida && vPendencias->Count() >= vLimitePorPar) AntecipaProximoLote(pPar);
    IntegraLoteDeUmaVez(pLote);
    vLeituraAntecipada.reset();
  } catch (const std::exception& E) {
    vLeituraAntecipada.reset();
    if (CanceladoPelaParada(E)) throw EParadaDoPrograma(E.what());
    if (const std::string vTipo = TipoDeFalhaDaMaquina(E); !vTipo.empty()) {
      throw EFalhaDaMaquina(vTipo, E.what());
    }
    // A status that could not be written, or a count that differs (a trigger, an operator, another
    // drainer changed rows of the batch): the batch is undone and redone row by row, each row's
    // status written from pending on its own.
    vConexao->RollbackToSavepoint(SavepointLote);
    vPendenciasConcluidas.clear();
    TAvisosRepetidos::get().Registra(ChaveDoPar(pPar, "lote"), TTipoLog::Erro, FonteThreadFila,
                                     std::string("Falha na atualização do lote na fila: ") +
                                         E.what() + " Refazendo registro a registro.");
    pLote = {};
    RefazRegistroARegistro(pPar, pLote);
  }
  vConexao->ReleaseSavepoint(SavepointLote);
  vLoteCompleto = pLote.Integrados + pLote.Falhados + pLote.Tomados == vPendencias->Count();
}

// A backlog's next pass takes this pair's next rows, the ones after this batch: their scripts are
// read while this batch runs and commits. Only a hint: that pass reads its rows as always and uses
// what was read only when they are the same rows.
void TThreadFila::TImpl::AntecipaProximoLote(const TParFila& pPar) {
  try {
    TQuery vQry(*vConexao);
    // From the batch's last ID: with a key on ID, the walk in ID order starts there instead of
    // at the first finished row.
    vQry.SetSQL("SELECT FIRST " + IntToStr(vLimitePorPar) +
                " ID FROM FILAINTEGOFFLINE WHERE CODEMPRESA = :FILIAL AND MAQUINA = :MAQUINA "
                "AND STATUS = 0 AND ID > :ULTIMO ORDER BY ID");
    vQry.ParamByName("FILIAL").AsString(pPar.Filial);
    vQry.ParamByName("MAQUINA").AsString(pPar.Maquina);
    vQry.ParamByName("ULTIMO").AsInteger(vPendencias->Retorna(vPendencias->Count() - 1)->Id());
    std::vector<int> vIds;
    for (vQry.Open(); !vQry.Eof(); vQry.Next()) vIds.push_back(vQry.Fields(0).AsInteger());
    vQry.Close();
    if (vIds.empty()) return;
    vMantida->GuardaLeitura(
        pPar, std::make_unique<TLeituraAntecipada>(PastaFila(), std::move(vIds), &LeCamposScript,
                                                   OrcamentoDeLeitura()));
  } catch (const std::exception& E) {
    LogArquivo().Debug(FonteThreadFila, std::string("Leitura antecipada: ") + E.what());
  }
}

// A failed row's status is written at once, as the row-by-row way does; the integrated rows'
// statuses in one statement at the end (one round trip instead of one per row). Raises when a
// status cannot be written or a row was no longer pending.
void TThreadFila::TImpl::IntegraLoteDeUmaVez(TResultadoPassagem& pLote) {
  TFilaintegofflineDAO vDAO(*vConexao);
  std::vector<std::pair<int, TDateTime>> vIntegrados;  // each with its own execution time
  for (int i = 0; i < vPendencias->Count(); ++i) {
    TFilaintegoffline& vRegistro = *vPendencias->Retorna(i);
    IntegraRegistro(vRegistro, 0);
    if (vRegistro.Status() == sfIntegrado) {
      vIntegrados.emplace_back(vRegistro.Id(), vRegistro.Data_execucao());
    } else {
      if (vDAO.AtualizaStatusPendente(vRegistro) != 1) {
        throw Exception("o registro de ID " + IntToStr(vRegistro.Id()) +
                        " já não estava pendente.");
      }
      ++pLote.Falhados;
    }
  }
  if (!vIntegrados.empty()) {
    const int vGravados = vDAO.AtualizaStatusIntegrados(vIntegrados);
    if (vGravados != static_cast<int>(vIntegrados.size())) {
      throw Exception(IntToStr(static_cast<int>(vIntegrados.size()) - vGravados) + " de " +
                      IntToStr(static_cast<int>(vIntegrados.size())) +
                      " registros já não estavam pendentes.");
    }
  }
  pLote.Integrados += static_cast<int>(vIntegrados.size());
}

// The batch's rows as they were read, each worked again from pending.
void TThreadFila::TImpl::RefazRegistroARegistro(const TParFila& pPar, TResultadoPassagem& pLote) {
  std::vector<int> vIds;
  for (int i = 0; i < vPendencias->Count(); ++i) vIds.push_back(vPendencias->Retorna(i)->Id());
  for (int i = 0; i < vPendencias->Count(); ++i) {
    TFilaintegoffline& vRegistro = *vPendencias->Retorna(i);
    VoltaAPendente(vRegistro);
    IntegraPendencia(pPar, vRegistro, vIds, pLote);
  }
}

void TThreadFila::TImpl::VoltaAPendente(TFilaintegoffline& pRegistro) {
  pRegistro.SetStatus(sfPendente);
  pRegistro.SetData_execucao(pRegistro.DataExecucaoLida());
  pRegistro.SetMsg_erro("");
}

namespace {

bool Pendente(const std::vector<std::pair<int, int>>& pStatus, int pId) {
  for (const auto& [vId, vStatus] : pStatus) {
    if (vId == pId) return vStatus == sfPendente;
  }
  return false;
}

}  // namespace

// One row of a batch redone row by row, inside a savepoint of its own. pLote: the batch's IDs, to
// see whether the row's statement changed any of them (their statuses are read before and after
// it; a change that the savepoint undoes was the statement's).
void TThreadFila::TImpl::IntegraPendencia(const TParFila& pPar, TFilaintegoffline& pRegistro,
                                          const std::vector<int>& pLoteIds,
                                          TResultadoPassagem& pLote) {
  TFilaintegofflineDAO vDAO(*vConexao);
  for (;;) {
    const std::vector<std::pair<int, int>> vAntes = vDAO.StatusDosIds(pLoteIds);
    if (!Pendente(vAntes, pRegistro.Id())) {
      DeixaComoOutroDeixou(pPar, pRegistro, pLote);
      return;
    }
    vConexao->Savepoint(SavepointRegistro);
    IntegraRegistro(pRegistro, 0);
    if (vDAO.StatusDosIds(pLoteIds) == vAntes) break;
    vConexao->RollbackToSavepoint(SavepointRegistro);
    vConexao->ReleaseSavepoint(SavepointRegistro);
    std::erase(vPendenciasConcluidas, &pRegistro);
    VoltaAPendente(pRegistro);
    if (vDAO.StatusDosIds(pLoteIds) == vAntes) {
      vConexao->Savepoint(SavepointRegistro);
      FalhaPorMexerNaFila(pRegistro);
      break;
    }
    // Someone else changed rows of the batch meanwhile: the row runs again on what is now there.
  }
  if (AtualizaStatusRegistro(pPar, pRegistro)) {
    vConexao->ReleaseSavepoint(SavepointRegistro);
    if (pRegistro.Status() == sfIntegrado) {
      ++pLote.Integrados;
    } else {
      ++pLote.Falhados;
    }
    return;
  }
  // Its effects must not be committed unless its status is: undone, and its file kept.
  vConexao->RollbackToSavepoint(SavepointRegistro);
  vConexao->ReleaseSavepoint(SavepointRegistro);
  std::erase(vPendenciasConcluidas, &pRegistro);
  if (!Pendente(vDAO.StatusDosIds({pRegistro.Id()}), pRegistro.Id())) {
    DeixaComoOutroDeixou(pPar, pRegistro, pLote);
    return;
  }
  TAvisosRepetidos::get().Registra(ChaveDoPar(pPar, "pendente"), TTipoLog::Erro, FonteThreadFila,
                                   "Registro de ID " + IntToStr(pRegistro.Id()) +
                                       " desfeito: continua pendente para a próxima passagem.");
}

// The row is no longer pending: someone else (an operator, another drainer) has it. Nothing of
// it is applied here.
void TThreadFila::TImpl::DeixaComoOutroDeixou(const TParFila& pPar, TFilaintegoffline& pRegistro,
                                              TResultadoPassagem& pLote) {
  ++pLote.Tomados;
  TAvisosRepetidos::get().Registra(
      ChaveDoPar(pPar, "tomado"), TTipoLog::Alerta, FonteThreadFila,
      "Registro de ID " + IntToStr(pRegistro.Id()) +
          " já não estava pendente (trabalhado por outro processo ou pelo operador): deixado "
          "como está.");
}

// The row's statement changed rows of the queue table (through a trigger or a procedure, which
// no look at its text can see): the queue is the engine's bookkeeping, so the row fails.
void TThreadFila::TImpl::FalhaPorMexerNaFila(TFilaintegoffline& pRegistro) {
  TrataFalha(pRegistro, 0,
             "Comando recusado: o comando do script alterou registros da fila "
             "(FILAINTEGOFFLINE), que só o integrador escreve.",
             "", "");
}

int TThreadFila::TImpl::RetornaPendencias(const std::string& pFilial, const std::string& pMaquina) {
  vPendencias.reset();
  vLoteCompleto = false;
  TFilaintegofflineDAO vDAO(*vConexao);
  // While a backlog drains, from where the pair's pending rows start (InicioAposLote); otherwise
  // from its first pending row, found through the indexes: the walk in ID order then starts
  // there instead of at the table's first finished row.
  const int vInicio = vMantida ? vMantida->InicioPendentes({pFilial, pMaquina}) : 0;
  const std::optional<int> vDesde =
      vInicio > 0 ? vInicio : vDAO.PrimeiroPendenteDoPar(pFilial, pMaquina);
  if (vDesde) vPendencias = vDAO.RetornaPendentesDoPar(pFilial, pMaquina, *vDesde, vLimitePorPar);
  // Nothing from the kept point on: rows committed late below it are looked for now, not after
  // the drain.
  if (!vPendencias && vInicio > 0) {
    vMantida->GuardaInicioPendentes({pFilial, pMaquina}, 0);
    return RetornaPendencias(pFilial, pMaquina);
  }
  SeparaRegistroNoLimite();
  return vPendencias ? vPendencias->Count() : 0;
}

bool TThreadFila::TImpl::AtualizaStatusRegistro(const TParFila& pPar,
                                                TFilaintegoffline& pRegistro) {
  try {
    TFilaintegofflineDAO vDAO(*vConexao);
    // Only from pending: a row another drainer worked meanwhile is undone here, not applied twice.
    return vDAO.AtualizaStatusPendente(pRegistro) == 1;
  } catch (const std::exception& E) {
    if (CanceladoPelaParada(E)) throw EParadaDoPrograma(E.what());
    if (const std::string vTipo = TipoDeFalhaDaMaquina(E); !vTipo.empty()) {
      throw EFalhaDaMaquina(vTipo, E.what());
    }
    TAvisosRepetidos::get().Registra(
        ChaveDoPar(pPar, "status"), TTipoLog::Erro, FonteThreadFila,
        std::string("Falha na atualização do registro na fila: ") + E.what());
    return false;
  }
}

bool TThreadFila::TImpl::IniciaTransacao() {
  if (vConexao->InTransaction()) return true;
  try {
    vConexao->StartTransaction();
  } catch (const std::exception& E) {
    RaiseWithMessage(E, std::string("Não foi possível iniciar a transação. \r\n") + E.what());
  }
  return true;
}

bool TThreadFila::TImpl::ConfirmaTransacao() {
  if (!vConexao->InTransaction()) return true;
  try {
    vConexao->Commit();
  } catch (const std::exception& E) {
    RaiseWithMessage(E, std::string("Não foi possível confirmar a transação. \r\n") + E.what());
  }
  return true;
}

bool TThreadFila::TImpl::CancelaTransacao() {
  if (!vConexao->InTransaction()) return true;
  try {
    vConexao->Rollback();
  } catch (const std::exception& E) {
    RaiseWithMessage(E, std::string("Não foi possível cancelar a transação. \r\n") + E.what());
  }
  return true;
}

// A roll-back that fails after a critical failure is logged too, not lost.
void TThreadFila::TImpl::CancelaAposFalhaCritica() {
  try {
    CancelaTransacao();
  } catch (const std::exception& E) {
    LogArquivo().Erro(FonteThreadFila, std::string("FALHA CRITICA: ") + E.what());
  }
  vPendenciasConcluidas.clear();
}

std::string TThreadFila::TImpl::DiretorioPrograma() const { return ExeDir(); }

void TThreadFila::TImpl::ExcluiArquivosConcluidos() {
  // The list refers to this pair's rows, freed right after: it is emptied on every path.
  const std::vector<TFilaintegoffline*> vConcluidas = std::exchange(vPendenciasConcluidas, {});
  const std::string vPasta = CaminhoPastaFila();
  if (vConcluidas.empty() || !DirectoryExists(vPasta)) return;
  std::vector<std::string> vArquivos;
  for (const TFilaintegoffline* vRegistro : vConcluidas) {
    vArquivos.push_back(vPasta + IntToStr(vRegistro->Id()) + ".json");
  }
  if (vMantida) {
    vMantida->ExcluiScripts(std::move(vArquivos));  // while the next rows run
    return;
  }
  for (const std::string& vArquivo : vArquivos) ApagaScriptIntegrado(vArquivo);
}

void TThreadFila::TImpl::LiberaRecursos() {
  vLeituraAntecipada.reset();
  if (vQryExecute) {
    vQryExecute->Close();
    vQryExecute.reset();
  }
  vPendenciasConcluidas.clear();
  vPendencias.reset();
  if (vConexaoPropria) {
    vConexaoPropria->Close();
    vConexaoPropria.reset();
  } else if (vConexao && vConexao->InTransaction()) {
    // A kept attachment goes back without a transaction of this pass.
    try {
      vConexao->Rollback();
    } catch (const std::exception&) {
      if (vMantida) vMantida->Descarta();
    }
  }
  vConexao = nullptr;
}

}  // namespace quenarde
