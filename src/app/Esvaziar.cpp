#include <quenarde/app/Esvaziar.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include <quenarde/app/SinaisDeFim.h>
#include <quenarde/db/CallWatch.h>
#include <quenarde/db/Connection.h>
#include <quenarde/engine/ConexaoFila.h>
#include <quenarde/engine/IndicesFila.h>
#include <quenarde/engine/PortaoConfirmacao.h>
#include <quenarde/engine/ThreadFila.h>
#include <quenarde/engine/VarreduraScripts.h>
#include <quenarde/infra/ConfiguracaoQuenarde.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/queue/RotinasComunsOffline.h>
#include <quenarde/queue/UFilaintegoffline.h>
#include <quenarde/queue/UFilaintegofflineDAO.h>

namespace quenarde {

namespace {

constexpr int IdsListados = 20;

// "ID 12 (001/CX01), ID 13 (001/CX01)": the rows still pending, for the operator.
std::string DescrevePendentes() {
  TConnection vConexao;
  AbreConexao(vConexao);
  TFilaintegofflineDAO vDAO(vConexao);
  const std::unique_ptr<TColFilaintegoffline> vLista =
      vDAO.RetornaLista(IdsListados + 1, " STATUS = 0 ORDER BY ID ");
  std::string vTexto;
  const int vTotal = vLista ? vLista->Count() : 0;
  for (int i = 0; i < vTotal && i < IdsListados; ++i) {
    const TFilaintegoffline& vRegistro = *vLista->Retorna(i);
    if (!vTexto.empty()) vTexto += ", ";
    vTexto += "ID " + std::to_string(vRegistro.Id()) + " (" + vRegistro.Codempresa() + "/" +
              vRegistro.Maquina() + ")";
  }
  if (vTotal > IdsListados) vTexto += ", ...";
  return vTexto;
}

// Rows still pending (STATUS 0), -1 when they cannot be counted.
int ContaPendentes(TConexaoFila& pConexao) {
  try {
    TFilaintegofflineDAO vDAO(pConexao.Abre());
    return vDAO.RetornaCampoDefault("STATUS = 0", "COUNT(ID) AS QTD", 0).AsInteger();
  } catch (const std::exception&) {
    pConexao.Descarta();
    return -1;
  }
}

// The operator's view of a drain: on a terminal one line refreshed in place after every pass,
// and a summary line at the end in any case.
class TProgressoEsvaziar {
 public:
  TProgressoEsvaziar(std::ostream& pSaida, bool pTerminal)
      : vSaida(pSaida), vTerminal(pTerminal), vInicio(std::chrono::steady_clock::now()) {}

  void Soma(const TResultadoPassagem& pResultado) {
    vIntegrados += pResultado.Integrados;
    vFalhados += pResultado.Falhados;
  }
  void Mostra(int pPendentes) {
    vSaida << "\r" << Linha(pPendentes) << "\x1b[K" << std::flush;
    vMostrou = true;
  }
  void Termina(int pPendentes) {
    if (vTerminal && vMostrou) vSaida << "\r\x1b[K";
    vSaida << Linha(pPendentes) << "\n" << std::flush;
  }

 private:
  std::string Linha(int pPendentes) const {
    const double vSegundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - vInicio).count();
    const double vTaxa = vSegundos > 0 ? (vIntegrados + vFalhados) / vSegundos : 0;
    char vTexto[160];
    std::snprintf(
        vTexto, sizeof vTexto,
        "quenarde: %lld integrados, %lld com falha, %s pendentes, %.1f s, %.0f registros/s",
        vIntegrados, vFalhados, pPendentes < 0 ? "?" : std::to_string(pPendentes).c_str(),
        vSegundos, vTaxa);
    return vTexto;
  }

  std::ostream& vSaida;
  bool vTerminal;
  bool vMostrou = false;
  std::chrono::steady_clock::time_point vInicio;
  long long vIntegrados = 0;
  long long vFalhados = 0;
};

// A pass that took rows but moved none of them on leaves them as they were: another pass would do
// the same, so the drain stops instead of looping.
int FilaParada(std::ostream& pErro, int pPassagem, int pPendentes) {
  pErro << "quenarde: a passagem " << pPassagem << " não alterou nenhum registro; "
        << (pPendentes < 0 ? std::string("?") : std::to_string(pPendentes))
        << " continuam pendentes (veja o log): ";
  try {
    pErro << DescrevePendentes() << "\n";
  } catch (const std::exception& E) {
    pErro << "não foi possível listá-los: " << E.what() << "\n";
  }
  return 1;
}

// Reads SIGINT/SIGTERM on a thread of its own while the drain runs on the calling one: the first
// one asks the passes to stop once the pair they are working on is committed.
class TVigiaSinais {
 public:
  TVigiaSinais() : vParar(eventfd(0, EFD_CLOEXEC)) {
    if (vParar < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    vThread = std::thread([this] { Vigia(); });
  }
  ~TVigiaSinais() {
    const std::uint64_t vUm = 1;
    [[maybe_unused]] const ssize_t vEscrito = write(vParar, &vUm, sizeof vUm);
    vThread.join();
    close(vParar);
  }
  TVigiaSinais(const TVigiaSinais&) = delete;
  TVigiaSinais& operator=(const TVigiaSinais&) = delete;

  int Sinal() const { return vSinal.load(); }

 private:
  void Vigia() {
    for (;;) {
      pollfd vDescritores[2] = {{vSinais.Descritor(), POLLIN, 0}, {vParar, POLLIN, 0}};
      if (poll(vDescritores, 2, -1) < 0 && errno != EINTR) return;
      if (vDescritores[1].revents != 0) return;
      if (const int vLido = vSinais.Le(); vLido != 0) {
        vSinal.store(vLido);
        TPortaoConfirmacao::get().PedeParada();
        // A lock or a slow statement must not hold the stop up: its pair is undone instead.
        CancelDatabaseCalls();
        LogArquivo().Info(nullptr, std::string("Sinal SIG") + sigabbrev_np(vLido) +
                                       " recebido: a fila para depois do lote em curso.");
        return;
      }
    }
  }

  TSinaisDeFim vSinais;
  int vParar;
  std::atomic<int> vSinal{0};
  std::thread vThread;
};

// The scripts of rows integrated before (a failed deletion, a crash after a commit), at the end of
// a drain: by then the folder holds little besides them.
void VarreScripts(TConexaoFila& pConexao) {
  try {
    pConexao.AguardaExclusoes();
    const int vApagados = VarreScriptsIntegrados(pConexao.Abre(), ExeDir() + "FILA/");
    if (vApagados > 0) {
      LogArquivo().Info(nullptr, "Varredura da fila: " + std::to_string(vApagados) +
                                     " script(s) de registros já integrados apagado(s).");
    }
  } catch (const std::exception& E) {
    LogArquivo().Alerta(nullptr, std::string("Varredura da fila não feita: ") + E.what());
  }
}

}  // namespace

int EsvaziaFila(std::ostream& pErro, bool pProgresso) {
  try {
    const TConfiguracaoQuenarde& vConfiguracao = TConfiguracaoQuenarde::get();
    {
      // On an attachment of its own: the worker's keeps prepared statements, which DDL must not
      // meet.
      TConnection vIndices;
      AbreConexao(vIndices);
      GaranteIndicesFila(vIndices, vConfiguracao.CriarIndicesFila());
    }
    TVigiaSinais vVigia;
    TConexaoFila vConexao;
    TProgressoEsvaziar vProgresso(pErro, pProgresso);
    for (int vPassagem = 1;; ++vPassagem) {
      TResultadoPassagem vResultado;
      if (vConfiguracao.PassagensSeguidas()) {
        TThreadFila vThread(vConexao, vConfiguracao.LimitePorPar());
        vThread.Execute();
        vResultado = vThread.Resultado();
      } else {
        TThreadFila vThread;
        vThread.Execute();
        vResultado = vThread.Resultado();
      }
      vProgresso.Soma(vResultado);
      if (vResultado.FalhaCritica) {
        vProgresso.Termina(-1);
        pErro << "quenarde: passagem " << vPassagem << " interrompida: " << vResultado.MensagemFalha
              << "\n";
        return 1;
      }
      // A fault of the machine: the rows wait, pending, for a run once it is mended.
      if (vResultado.FalhaDaMaquina) {
        vProgresso.Termina(ContaPendentes(vConexao));
        pErro << "quenarde: passagem " << vPassagem
              << " parada por uma falha do ambiente (os registros continuam pendentes): "
              << vResultado.MensagemFalha << "\n";
        return 1;
      }
      if (const int vSinal = vVigia.Sinal(); vSinal != 0) {
        vProgresso.Termina(ContaPendentes(vConexao));
        pErro << "quenarde: interrompido por SIG" << sigabbrev_np(vSinal)
              << " depois do lote em curso\n";
        VarreScripts(vConexao);
        return CodigoInterrompido + vSinal;
      }
      if (vResultado.RegistrosTrabalhados == 0) {
        vProgresso.Termina(ContaPendentes(vConexao));
        VarreScripts(vConexao);
        return 0;
      }
      // Rows another drainer took meanwhile are no stall: that drainer moves the queue on.
      // A row that ended its pair by itself moved nearer its bound: the next pass goes on.
      if (vResultado.Integrados + vResultado.Falhados + vResultado.Tomados + vResultado.Retidos ==
          0) {
        const int vPendentes = ContaPendentes(vConexao);
        vProgresso.Termina(vPendentes);
        VarreScripts(vConexao);
        // The store's tables, not the rows: the operator is told which and what to do.
        if (!vResultado.ProblemaSincronizacao.empty()) {
          pErro << "quenarde: " << vResultado.ProblemaSincronizacao << "\n";
        }
        return FilaParada(pErro, vPassagem, vPendentes);
      }
      if (pProgresso) vProgresso.Mostra(ContaPendentes(vConexao));
    }
  } catch (const std::exception& E) {
    pErro << "quenarde: não foi possível processar a fila: " << E.what() << "\n";
    return 1;
  }
}

}  // namespace quenarde
