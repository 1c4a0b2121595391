// Start-up of the program: version, options, single-instance guard, then the window, the headless
// scheduler or one drain of the queue.

#include <malloc.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include <quenarde/app/Esvaziar.h>
#include <quenarde/app/Modos.h>
#include <quenarde/app/Opcoes.h>
#include <quenarde/app/SinaisDeFim.h>
#include <quenarde/app/VerificaInstanciaAtiva.h>
#include <quenarde/infra/ConfiguracaoQuenarde.h>
#include <quenarde/infra/Tipos.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/queue/TervanelIntf.h>
#include <quenarde/queue/UFilaintegoffline.h>

int main(int argc, char** argv) {
  using namespace quenarde;
  // Before any thread or library starts: SIGINT/SIGTERM are the program's own in every mode.
  BloqueiaSinaisDeFim();
  // Large blocks (a big script's text, its parsed entries) are mapped and given back when freed,
  // so a drain of large scripts stays within what it holds at once (see bench/README.md).
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  SetVersaoPrograma("v.29.07ri0");

  const std::vector<std::string> vArgumentos(argv + 1, argv + argc);
  const TModoExecucao vModo = LeOpcoes(vArgumentos, HaDisplay());
  switch (vModo) {
    case TModoExecucao::Invalido:
      std::cerr << TextoDeUso();
      return 2;
    case TModoExecucao::Ajuda:
      std::cout << TextoDeUso();
      return 0;
    default:
      break;
  }

  // A second copy leaves at once: no window, nothing logged. A drain asked for by hand did not
  // drain anything: it says so, with a code of its own.
  if (VerificaInstanciaAtiva()) {
    if (vModo != TModoExecucao::Esvaziar) return 0;
    std::cerr << "quenarde: outra cópia do programa já está em execução; a fila não foi "
                 "esvaziada por esta\n";
    return CodigoOutraCopia;
  }
  RegistraClassesFila();
  LogArquivo().DiasRetencao(TConfiguracaoQuenarde::get().DiasLog());
  RegistraTervanel();

  if (vModo == TModoExecucao::Janela) ExecutaComJanela(argc, argv);
  if (vModo == TModoExecucao::SemJanela) ExecutaSemJanela();
  EncerraProcesso(EsvaziaFila(std::cerr, isatty(STDERR_FILENO) == 1));
}
