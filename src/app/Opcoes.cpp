/*
 * Turns the command line into a run mode, using the display check to choose the mode when no
 * option is given, and supplies the usage text.
 */
#include <quenarde/app/Opcoes.h>

#include <cstdlib>

namespace quenarde {

TModoExecucao LeOpcoes(const std::vector<std::string>& pArgumentos, bool pTemDisplay) {
  if (pArgumentos.empty()) {
    return pTemDisplay ? TModoExecucao::Janela : TModoExecucao::SemJanela;
  }
  // Two options are invalid even when each is valid alone, as in "--sem-janela --esvaziar".
  if (pArgumentos.size() > 1) return TModoExecucao::Invalido;
  const std::string& vOpcao = pArgumentos.front();
  if (vOpcao == "--sem-janela") return TModoExecucao::SemJanela;
  if (vOpcao == "--esvaziar") return TModoExecucao::Esvaziar;
  if (vOpcao == "--ajuda" || vOpcao == "--help") return TModoExecucao::Ajuda;
  return TModoExecucao::Invalido;
}

bool HaDisplay() {
  // Either variable counts; one set but empty, as DISPLAY=, counts as no display.
  for (const char* vNome : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* vValor = std::getenv(vNome);
    if (vValor != nullptr && *vValor != '\0') return true;
  }
  return false;
}

std::string TextoDeUso() {
  // The codes listed are CodigoOutraCopia (3) and CodigoInterrompido plus SIGINT (2) or SIGTERM
  // (15).
  return "uso: quenarde [--sem-janela | --esvaziar | --ajuda]\n"
         "  (sem opção)    mostra a janela; sem display, roda como --sem-janela\n"
         "  --sem-janela   processa a fila a cada 5 segundos, sem janela, até SIGINT/SIGTERM\n"
         "  --esvaziar     processa a fila até uma passagem não trabalhar nenhum registro\n"
         "                 (saída 0: esvaziada; 1: falha ou registros parados; 3: outra cópia\n"
         "                 em execução; 130/143: SIGINT/SIGTERM, depois do lote em curso)\n"
         "  --ajuda        mostra este texto\n";
}

}  // namespace quenarde
