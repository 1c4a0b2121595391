#include <quenarde/app/Modos.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>

#include <quenarde/app/AplicacaoQuenarde.h>
#include <quenarde/app/DMFilaIntegracao.h>
#include <quenarde/app/QtMessagePresenter.h>
#include <quenarde/app/Servico.h>
#include <quenarde/app/X11WindowSystem.h>
#include <quenarde/app/frmQuenarde.h>
#include <quenarde/db/Connection.h>
#include <quenarde/engine/PortaoConfirmacao.h>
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
  EncerraProcesso(TAplicacaoQuenarde::exec());
}

void ExecutaSemJanela() { ExecutaServico(); }

void EncerraProcesso(int pCodigo) {
  // The scripts of committed rows go before the process does: nothing of an integrated row stays
  // in FILA/. A pass still running commits nothing from here on (a commit in progress is waited
  // for, briefly), so no script is handed over after the wait.
  TPortaoConfirmacao::get().Fecha(EsperaPorConfirmacao);
  TDMFilaIntegracao::getFilaIntegracao().AguardaExclusoes();
  LogArquivo().Info(TLogArquivo::ClassName(), "**** Log finalizado ****");
  LogArquivo().Flush();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  if (!TDMFilaIntegracao::getFilaIntegracao().EmAtividade()) ShutdownFirebird();
  _exit(pCodigo);
}

}  // namespace quenarde
