#include <quenarde/app/Modos.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include <quenarde/app/AplicacaoQuenarde.h>
#include <quenarde/app/DMFilaIntegracao.h>
#include <quenarde/app/QtMessagePresenter.h>
#include <quenarde/app/Servico.h>
#include <quenarde/app/SinaisDeFim.h>
#include <quenarde/app/X11WindowSystem.h>
#include <quenarde/app/frmQuenarde.h>
#include <quenarde/db/Connection.h>
#include <quenarde/engine/PortaoConfirmacao.h>
#include <quenarde/engine/VarreduraScripts.h>
#include <quenarde/infra/Util.LogArquivo.h>

namespace quenarde {

namespace {
// Well within the service's TimeoutStopSec.
constexpr std::chrono::seconds EsperaPorConfirmacao{10};
}  // namespace

void ExecutaComJanela(int& argc, char** argv) {
  TAplicacaoQuenarde vAplicacao(argc, argv);
  TfrmQuenarde frmQuenarde;
  InstallQtMessagePresenter(&frmQuenarde);
  InstallX11WindowSystem();
  // SIGINT/SIGTERM (a logout, a unit's stop) close the window as its close button does.
  TSinaisDeFim vSinais;
  QSocketNotifier vAvisoSinal(vSinais.Descritor(), QSocketNotifier::Read);
  QObject::connect(&vAvisoSinal, &QSocketNotifier::activated, &frmQuenarde, [&] {
    const int vSinal = vSinais.Le();
    if (vSinal == 0) return;
    LogArquivo().Info(&frmQuenarde, std::string("Sinal SIG") + sigabbrev_np(vSinal) +
                                        " recebido: a janela é fechada.");
    frmQuenarde.close();
    QCoreApplication::quit();  // also ends a message box's loop
  });
  TVarreduraScripts::get().Inicia();
  EncerraProcesso(TAplicacaoQuenarde::exec());
}

void ExecutaSemJanela() { ExecutaServico(); }

void EncerraProcesso(int pCodigo) {
  // The scripts of committed rows go before the process does: nothing of an integrated row stays
  // in FILA/. A pass still running commits nothing from here on (a commit in progress is waited
  // for, briefly), so no script is handed over after the wait.
  if (!TPortaoConfirmacao::get().Fecha(EsperaPorConfirmacao)) {
    LogArquivo().Alerta(TLogArquivo::ClassName(),
                        "Encerramento: a confirmação em andamento de um par não terminou em " +
                            std::to_string(EsperaPorConfirmacao.count()) +
                            " s; o programa termina sem esperá-la. Os registros desse par ficam "
                            "aplicados ou pendentes conforme o banco concluiu ou não a "
                            "confirmação; seus scripts ficam em FILA/ até a varredura do próximo "
                            "início.");
  }
  const bool vVarreduraParada = TVarreduraScripts::get().Para();
  TDMFilaIntegracao::getFilaIntegracao().AguardaExclusoes();
  LogArquivo().Info(TLogArquivo::ClassName(), "**** Log finalizado ****");
  LogArquivo().Flush();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  if (!TDMFilaIntegracao::getFilaIntegracao().EmAtividade() && vVarreduraParada) {
    ShutdownFirebird();
  }
  _exit(pCodigo);
}

}  // namespace quenarde
