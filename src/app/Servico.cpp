#include <quenarde/app/Servico.h>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <quenarde/app/DMFilaIntegracao.h>
#include <quenarde/app/IdentidadeBanco.h>
#include <quenarde/app/LacoSemJanela.h>
#include <quenarde/app/Modos.h>
#include <quenarde/app/VerificaInstanciaAtiva.h>
#include <quenarde/db/CallWatch.h>
#include <quenarde/db/Connection.h>
#include <quenarde/engine/EstadoFila.h>
#include <quenarde/engine/VarreduraScripts.h>
#include <quenarde/infra/EspelhoJournal.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/ServiceManager.h>
#include <quenarde/platform/TextFile.h>
#include <quenarde/queue/ConfiguracaoConexao.h>

namespace quenarde {

namespace {

using namespace std::chrono_literals;
using TRelogio = std::chrono::steady_clock;

constexpr const char* Fonte = "TServico";
// A call to the database waiting this long means a server that does not answer.
constexpr auto SemRespostaApos = 10s;
constexpr auto AvisoSemRespostaACada = 60s;
// The stop waits this long at most for a commit in progress (EncerraProcesso), plus a margin.
constexpr auto EsperaDoFim = 15s;
constexpr std::size_t StatusNoMaximo = 200;
// The queue's state is read for the publication at most this often while passes follow one another,
// and at least this often otherwise; at once when a backlog has ended.
constexpr auto LeituraDeEstadoEntrePassagens = 15s;
constexpr auto LeituraDeEstadoACada = 60s;
// The publication is written again at least this often, so that its age tells a live service.
constexpr auto EscritaDeEstadoACada = 60s;
// The attachment kept for the passes is let go after this long without a pass: an attachment kept
// for ever keeps a deleted or replaced database file alive.
constexpr auto OciosaApos = 60s;

// The thread that runs the scheduler's work, so that no database call ever blocks the main
// thread. Tasks run in order; an exception is logged.
class TAgente {
 public:
  TAgente() : vThread([this] { Executa(); }) { vThread.detach(); }
  TAgente(const TAgente&) = delete;
  TAgente& operator=(const TAgente&) = delete;

  void Posta(std::function<void()> pTarefa) {
    {
      const std::lock_guard vGuarda(vTrava);
      vTarefas.push_back(std::move(pTarefa));
    }
    vTem.notify_one();
  }

 private:
  void Executa() {
    for (;;) {
      std::function<void()> vTarefa;
      {
        std::unique_lock vGuarda(vTrava);
        vTem.wait(vGuarda, [this] { return !vTarefas.empty(); });
        vTarefa = std::move(vTarefas.front());
        vTarefas.pop_front();
      }
      try {
        vTarefa();
      } catch (const std::exception& E) {
        LogArquivo().Erro(Fonte, E.what());
      }
    }
  }

  std::mutex vTrava;  // guards vTarefas
  std::condition_variable vTem;
  std::deque<std::function<void()>> vTarefas;
  std::thread vThread;
};

std::string Hora(TDateTime pMomento) {
  const bool vHoje = DateOf(pMomento) == DateOf(Now());
  return FormatDateTime(vHoje ? "hh:nn:ss" : "dd/mm hh:nn:ss", pMomento);
}

// A status line is one line of a screen: the first line of a message, cut.
std::string Resumo(const std::string& pTexto) {
  std::string vLinha = pTexto.substr(0, pTexto.find_first_of("\r\n"));
  if (vLinha.size() > StatusNoMaximo) vLinha = vLinha.substr(0, StatusNoMaximo) + "...";
  return vLinha;
}

// How a pass ended, one record for the status line and the publication: a pass stopped by a
// critical failure or by a fault of the machine leaves its rows pending, and says why.
std::optional<std::string> Interrupcao(const TResultadoPassagem& pResultado) {
  if (!pResultado.FalhaCritica && !pResultado.FalhaDaMaquina) return std::nullopt;
  return pResultado.MensagemFalha;
}

class TServico {
 public:
  TServico() : vAgendador(TDMFilaIntegracao::getFilaIntegracao()) {}

  [[noreturn]] void Executa() {
    if (const std::string vProblema = ProblemaPermanenteDeConexao(); !vProblema.empty()) {
      LogArquivo().Erro(Fonte, vProblema);
      NotifyServiceManager("STATUS=" + Resumo(vProblema));
      EncerraProcesso(CodigoConfiguracaoInvalida);
    }
    vInicio = TRelogio::now();
    // The sweep of integrated rows' scripts only once the settings can work: a start that fails
    // says its one reason.
    TVarreduraScripts::get().Inicia();
    NotifyServiceManager("STATUS=Abrindo o banco de dados");
    LigaAgendador();
    Tique();  // the first tick at once: READY=1 waits for it
    const int vSinal = vLaco.Executa(
        std::chrono::milliseconds(TDMFilaIntegracao::IntervaloMs), [this] { Tique(); },
        [](const std::exception& E) { LogArquivo().Erro(Fonte, E.what()); });
    Encerra(vSinal);
  }

 private:
  void LigaAgendador() {
    vAgendador.DefineEntrega(
        [this](TDMFilaIntegracao::TTarefa pTarefa) { vAgente.Posta(std::move(pTarefa)); });
    TDMFilaIntegracao::TObservadores vObservadores;
    vObservadores.Contou = [this](const TDMFilaIntegracao::TContagem& pContagem) {
      PostaNoLaco([this, pContagem] { Contou(pContagem); });
    };
    vObservadores.AntesDaPassagem = [this](TConnection& pContagem, TConexaoFila& pMantida) {
      return AntesDaPassagem(pContagem, pMantida);
    };
    vObservadores.Passou = [this](const TResultadoPassagem& pResultado,
                                  TRelogio::duration pDuracao) {
      vFimDaPassagem = TRelogio::now();
      vLeituraPedida = true;
      if (!pResultado.LoteCheio) vLeituraUrgente = true;
      PostaNoLaco([this, pResultado, pDuracao] { Passou(pResultado, pDuracao); });
    };
    vAgendador.DefineObservadores(std::move(vObservadores));
  }

  // From the agent to the main thread: the news, then the status and the publication at once.
  void PostaNoLaco(std::function<void()> pTarefa) {
    vLaco.Posta([this, pTarefa = std::move(pTarefa)] {
      pTarefa();
      PublicaStatus();
      PublicaEstado(TRelogio::now());
    });
  }

  // Agent thread, after each count while no pass runs.
  bool AntesDaPassagem(TConnection& pContagem, TConexaoFila& pMantida) {
    if (pMantida.Aberta() && TRelogio::now() - vFimDaPassagem >= OciosaApos) pMantida.Descarta();
    TIdentidadeBanco::TResultado vResultado = TIdentidadeBanco::TResultado::Mesmo;
    try {
      vResultado = vIdentidade.Verifica(pContagem);
    } catch (const std::exception& E) {
      LogArquivo().Alerta(Fonte, std::string("Não foi possível comparar o banco de dados aberto "
                                             "com o de caminho.ini: ") +
                                     E.what());
    }
    if (vResultado != TIdentidadeBanco::TResultado::Mesmo) pMantida.Descarta();
    const bool vTrocado = vResultado == TIdentidadeBanco::TResultado::Trocado;
    PostaNoLaco([this, vTrocado, vCaminho = pContagem.Params().Database] {
      vBancoTrocado = vTrocado ? vCaminho : std::string();
    });
    if (!vTrocado) LeEstadoSeDevido(pContagem);
    return !vTrocado;
  }

  // Agent thread: the queue's state for the publication, when one is due.
  void LeEstadoSeDevido(TConnection& pConexao) {
    if (!vPublica) return;
    const TRelogio::time_point vAgora = TRelogio::now();
    const auto vDesde = vAgora - vUltimaLeitura;
    const bool vDevida = !vLeituraFeita || vLeituraUrgente ||
                         (vLeituraPedida && vDesde >= LeituraDeEstadoEntrePassagens) ||
                         vDesde >= LeituraDeEstadoACada;
    if (!vDevida) return;
    vUltimaLeitura = vAgora;
    vLeituraFeita = true;
    vLeituraPedida = vLeituraUrgente = false;
    try {
      // The last integration is read once: then the passes say it.
      TEstadoFila vEstado = LeEstadoFila(pConexao, {.UltimaIntegracao = !vUltimaIntegracaoLida});
      vUltimaIntegracaoLida = true;
      PostaNoLaco([this, vEstado = std::move(vEstado), vCaminho = pConexao.Params().Database,
                   vLido = Now()] {
        if (vEstado.UltimaIntegracao &&
            (!vUltimaIntegracao || vUltimaIntegracao->Value < vEstado.UltimaIntegracao->Value)) {
          vUltimaIntegracao = vEstado.UltimaIntegracao;
        }
        vEstadoFila = vEstado;
        vEstadoFila->UltimaIntegracao = vUltimaIntegracao;
        vCaminhoBanco = vCaminho;
        vEstadoLidoEm = vLido;
        vEstadoNovo = true;
      });
    } catch (const std::exception& E) {
      LogArquivo().Alerta(Fonte, std::string("Não foi possível ler o estado da fila para "
                                             "publicá-lo: ") +
                                     E.what());
    }
  }

  // Main thread, every interval: hands a tick to the agent unless the last one is still there,
  // then looks at how the work goes.
  void Tique() {
    const TRelogio::time_point vAgora = TRelogio::now();
    if (!vTiqueComOAgente) {
      vTiqueComOAgente = true;
      vAgente.Posta([this] {
        try {
          vAgendador.tmrFilaTimer();
        } catch (const std::exception& E) {
          LogArquivo().Erro(Fonte, E.what());
        }
        PostaNoLaco([this] { vTiqueComOAgente = false; });
      });
    }
    Supervisiona(vAgora);
  }

  void Supervisiona(TRelogio::time_point pAgora) {
    const TDatabaseCalls vChamadas = DatabaseCalls();
    AcompanhaSemResposta(vChamadas, pAgora);
    const bool vOcupado = vTiqueComOAgente || vAgendador.EmAtividade();
    if (vOcupado && !vOcupadoDesde) vOcupadoDesde = pAgora;
    if (!vOcupado) vOcupadoDesde.reset();
    if (vComWatchdog && TrabalhoProgride(vChamadas, vOcupadoDesde, pAgora)) {
      NotifyServiceManager("WATCHDOG=1");
    }
    if (!vPronto && pAgora - vInicio >= EsperaPorBanco) Pronto();
    PublicaStatus();
    PublicaEstado(pAgora);
  }

  void AcompanhaSemResposta(const TDatabaseCalls& pChamadas, TRelogio::time_point pAgora) {
    if (vSemRespostaDesde && pChamadas.LastAnswer && *pChamadas.LastAnswer > *vSemRespostaDesde) {
      LogArquivo().Info(
          Fonte, "servidor voltou a responder após " +
                     std::to_string(Segundos(*pChamadas.LastAnswer - *vSemRespostaDesde)) + " s");
      vSemRespostaDesde.reset();
      vSemRespostaMomento.reset();
      vUltimoAvisoSemResposta.reset();
    }
    if (!vSemRespostaDesde && pChamadas.OldestStart &&
        pAgora - *pChamadas.OldestStart >= SemRespostaApos) {
      vSemRespostaDesde = *pChamadas.OldestStart;
      vSemRespostaMomento = IncSecond(Now(), -Segundos(pAgora - *vSemRespostaDesde));
    }
    if (vSemRespostaDesde &&
        (!vUltimoAvisoSemResposta || pAgora - *vUltimoAvisoSemResposta >= AvisoSemRespostaACada)) {
      LogArquivo().Alerta(Fonte, "servidor não responde há " +
                                     std::to_string(Segundos(pAgora - *vSemRespostaDesde)) + " s");
      vUltimoAvisoSemResposta = pAgora;
    }
  }

  void Contou(const TDMFilaIntegracao::TContagem& pContagem) {
    if (pContagem.Pendentes < 0) {
      if (vFalhaBanco.empty()) vFalhaBancoDesde = Now();
      vFalhaBanco = pContagem.Falha;
      return;
    }
    vFalhaBanco.clear();
    vPendentes = pContagem.Pendentes;
    if (!vPronto) Pronto();
  }

  void Passou(const TResultadoPassagem& pResultado, TRelogio::duration pDuracao) {
    const TDateTime vAgora = Now();
    vInterrupcao = Interrupcao(pResultado);
    if (vInterrupcao) vInterrupcaoEm = vAgora;
    vIntegradosTotal += pResultado.Integrados;
    vFalhadosTotal += pResultado.Falhados;
    if (pResultado.Integrados > 0) {
      vUltimaIntegracao = vAgora;
      if (vEstadoFila) vEstadoFila->UltimaIntegracao = vAgora;
    }
    if (pResultado.Integrados + pResultado.Falhados > 0) {
      vUltimoLote = vAgora;
      vUltimoLoteIntegrados = pResultado.Integrados;
      vUltimoLoteFalhados = pResultado.Falhados;
    }
    if (DateOf(vAgora) != vDiaDasFalhas) {
      vDiaDasFalhas = DateOf(vAgora);
      vFalhasHoje = 0;
    }
    vFalhasHoje += pResultado.Falhados;
    // Until the next tick counts again: the rows this pass took are no longer pending.
    if (vPendentes) {
      *vPendentes = std::max(
          0, *vPendentes - pResultado.Integrados - pResultado.Falhados - pResultado.Tomados);
    }
    // Lasts until a pass writes a pair's synchronisation again (or works no pair).
    vProblemaSincronizacao = pResultado.ProblemaSincronizacao;
    vUltimaPassagem = pResultado;
    vUltimaPassagemFim = vAgora;
    vUltimaDuracao = pDuracao;
  }

  void Pronto() {
    vPronto = true;
    NotifyServiceManager("READY=1");
  }

  std::string TextoStatus() const {
    if (vSemRespostaDesde && vSemRespostaMomento) {
      return "Servidor não responde desde " + Hora(*vSemRespostaMomento) + "; tentando de novo";
    }
    if (!vBancoTrocado.empty()) {
      return "O banco de dados aberto não é mais o arquivo " + vBancoTrocado +
             " (apagado ou substituído): nada é integrado até que ele seja aberto de novo";
    }
    if (!vFalhaBanco.empty()) {
      return "Banco de dados inacessível desde " + Hora(vFalhaBancoDesde) + ": " +
             Resumo(vFalhaBanco) + "; tentando de novo a cada 5 s";
    }
    if (!vPendentes) return "Abrindo o banco de dados";
    std::string vTexto = "Pendentes: " + std::to_string(*vPendentes);
    // Nothing drains until someone fixes the store's tables: it comes before the rest.
    if (!vProblemaSincronizacao.empty()) vTexto += "; " + vProblemaSincronizacao;
    if (vUltimoLote) {
      vTexto += "; último lote às " + Hora(*vUltimoLote) + " (" +
                std::to_string(vUltimoLoteIntegrados) + " integrados, " +
                std::to_string(vUltimoLoteFalhados) + " com falha)";
    } else {
      vTexto += "; nenhum lote desde o início";
    }
    vTexto += "; falhas hoje: " + std::to_string(DateOf(Now()) == vDiaDasFalhas ? vFalhasHoje : 0);
    if (vInterrupcao) {
      vTexto += "; última passagem interrompida às " + Hora(vInterrupcaoEm) + ": " +
                Resumo(*vInterrupcao);
    }
    return vTexto;
  }

  void PublicaStatus() {
    const std::string vTexto = Resumo(TextoStatus());
    if (vTexto == vUltimoStatus) return;
    vUltimoStatus = vTexto;
    NotifyServiceManager("STATUS=" + vTexto);
  }

  // The state for `quenarde-admin fila`, which cannot open a local database the service holds:
  // the keys of `fila --json`, and what only the service knows under "servico". Replaced
  // atomically in the runtime folder, and only there when this process holds that folder's lock.
  void PublicaEstado(TRelogio::time_point pAgora) {
    if (!vPublica || !vEstadoFila) return;
    if (!vEstadoNovo && vUltimoStatus == vStatusPublicado &&
        pAgora - vUltimaEscrita < EscritaDeEstadoACada) {
      return;
    }
    nlohmann::ordered_json vJson = EstadoFilaJson(*vEstadoFila, true);
    vJson["servico"] = EstadoServicoJson(DadosDoServico());
    try {
      // Failure messages may hold a row's values: the service's group at most.
      ReplaceFileAtomically(
          ServiceRuntimeDir() + "/" + ArquivoDeEstado,
          vJson.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), 0640u);
    } catch (const std::exception& E) {
      LogArquivo().Alerta(Fonte, E.what());
    }
    vEstadoNovo = false;
    vStatusPublicado = vUltimoStatus;
    vUltimaEscrita = pAgora;
  }

  TEstadoServico DadosDoServico() const {
    const TDateTime vAgora = Now();
    TEstadoServico vServico;
    vServico.Pid = static_cast<long long>(::getpid());
    vServico.Caminho = vCaminhoBanco;
    vServico.PublicadoEm = vAgora;
    vServico.PublicadoEmUnix = UnixDe(vAgora);
    vServico.EstadoLidoEm = vEstadoLidoEm;
    vServico.EstadoLidoEmUnix = UnixDe(vEstadoLidoEm);
    vServico.Status = vUltimoStatus;
    vServico.BancoAcessivel = vFalhaBanco.empty() && vBancoTrocado.empty();
    if (!vFalhaBanco.empty()) {
      vServico.ErroBanco = vFalhaBanco;
      vServico.ErroBancoDesde = vFalhaBancoDesde;
    }
    vServico.ServidorSemRespostaDesde = vSemRespostaMomento;
    vServico.FalhasHoje = DateOf(vAgora) == vDiaDasFalhas ? vFalhasHoje : 0;
    if (!vProblemaSincronizacao.empty()) vServico.SincronizacaoImpossivel = vProblemaSincronizacao;
    vServico.IntegradosTotal = vIntegradosTotal;
    vServico.FalhadosTotal = vFalhadosTotal;
    if (vUltimaPassagem) {
      vServico.UltimaPassagem =
          TEstadoServico::TPassagem{vUltimaPassagemFim,
                                    UnixDe(vUltimaPassagemFim),
                                    std::chrono::duration<double>(vUltimaDuracao).count(),
                                    vUltimaPassagem->Integrados,
                                    vUltimaPassagem->Falhados,
                                    vInterrupcao};
    }
    return vServico;
  }

  // Seconds since 1970 of a local time of this process's clock.
  static long long UnixDe(TDateTime pLocal) {
    const long long vDesdeAgora = DateTimeToMSecs(pLocal) - DateTimeToMSecs(Now());
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           vDesdeAgora / 1000;
  }

  [[noreturn]] void Encerra(int pSinal) {
    std::string vAviso = "STOPPING=1\nSTATUS=Encerrando";
    if (pSinal != 0) vAviso += " (sinal " + std::to_string(pSinal) + ")";
    // A pass may be committing: the stop waits for that commit, within this extension.
    if (vAgendador.EmAtividade()) {
      vAviso += "\nEXTEND_TIMEOUT_USEC=" +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::microseconds>(EsperaDoFim).count());
    }
    NotifyServiceManager(vAviso);
    EncerraProcesso(0);
  }

  static long long Segundos(TRelogio::duration pDuracao) {
    return std::chrono::duration_cast<std::chrono::seconds>(pDuracao).count();
  }

  TLacoSemJanela vLaco;  // first: blocks SIGINT/SIGTERM before any thread starts
  TDMFilaIntegracao& vAgendador;
  TAgente vAgente;
  // Agent thread only.
  TIdentidadeBanco vIdentidade;
  TRelogio::time_point vFimDaPassagem = TRelogio::now();
  // Main thread only.
  TRelogio::time_point vInicio{};
  std::string vBancoTrocado;
  const bool vComWatchdog = ServiceWatchdogInterval().count() > 0;
  bool vPronto = false;
  bool vTiqueComOAgente = false;
  std::optional<TRelogio::time_point> vOcupadoDesde;
  std::optional<TRelogio::time_point> vSemRespostaDesde;
  std::optional<TDateTime> vSemRespostaMomento;
  std::optional<TRelogio::time_point> vUltimoAvisoSemResposta;
  std::optional<int> vPendentes;
  std::string vFalhaBanco;
  TDateTime vFalhaBancoDesde;
  std::string vProblemaSincronizacao;  // TResultadoPassagem::ProblemaSincronizacao
  std::optional<std::string> vInterrupcao;  // of the last pass
  TDateTime vInterrupcaoEm;
  std::optional<TDateTime> vUltimoLote;
  int vUltimoLoteIntegrados = 0;
  int vUltimoLoteFalhados = 0;
  TDateTime vDiaDasFalhas;
  int vFalhasHoje = 0;
  // Since this process started: counters for monitoring, never a count of the table.
  long long vIntegradosTotal = 0;
  long long vFalhadosTotal = 0;
  std::optional<TDateTime> vUltimaIntegracao;
  TRelogio::duration vUltimaDuracao{};
  std::string vUltimoStatus;
  // The publication (main thread but vPublica, set before the agent runs).
  const bool vPublica = TravaDeExecucaoNossa();
  std::optional<TEstadoFila> vEstadoFila;
  std::string vCaminhoBanco;
  TDateTime vEstadoLidoEm;
  bool vEstadoNovo = false;
  std::string vStatusPublicado;
  TRelogio::time_point vUltimaEscrita{};
  std::optional<TResultadoPassagem> vUltimaPassagem;
  TDateTime vUltimaPassagemFim;
  // Agent thread only: when the queue's state was read for the publication.
  TRelogio::time_point vUltimaLeitura{};
  bool vLeituraFeita = false;
  bool vLeituraPedida = false;
  bool vLeituraUrgente = false;
  bool vUltimaIntegracaoLida = false;
};

}  // namespace

bool TrabalhoProgride(const TDatabaseCalls& pChamadas,
                      std::optional<std::chrono::steady_clock::time_point> pOcupadoDesde,
                      std::chrono::steady_clock::time_point pAgora) {
  if (pChamadas.Stuck) return false;
  if (!pOcupadoDesde || pChamadas.InProgress > 0) return true;
  std::chrono::steady_clock::time_point vUltimoSinal = *pOcupadoDesde;
  if (pChamadas.LastAnswer) vUltimoSinal = std::max(vUltimoSinal, *pChamadas.LastAnswer);
  return pAgora - vUltimoSinal < SemProgressoApos;
}

void ExecutaServico() {
  // The mirror first: a start that fails says why in the journal.
  static TEspelhoJournal vEspelho(STDERR_FILENO, StderrIsJournal());
  LogArquivo().DefineEspelho(
      [](TTipoLog pTipo, const std::string& pFonte, const std::string& pTexto) {
        vEspelho.Escreve(pTipo, pFonte, pTexto);
      });
  // Never destroyed: the process ends through EncerraProcesso, with the agent possibly inside a
  // call that the stop does not wait for.
  static TServico* const vServico = new TServico;
  vServico->Executa();
}

}  // namespace quenarde
