#include "app/Esvaziar.h"

#include <exception>
#include <memory>
#include <string>

#include "db/Connection.h"
#include "engine/ThreadFila.h"
#include "queue/RotinasComunsOffline.h"
#include "queue/UFilaintegoffline.h"
#include "queue/UFilaintegofflineDAO.h"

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

// A pass that took rows but wrote no status leaves them as they were: another
// pass would do the same, so the drain stops instead of looping.
int FilaParada(std::ostream& pErro, int pPassagem) {
  pErro << "quenarde: a passagem " << pPassagem
        << " não alterou nenhum registro; continuam pendentes (veja o log): ";
  try {
    pErro << DescrevePendentes() << "\n";
  } catch (const std::exception& E) {
    pErro << "não foi possível listá-los: " << E.what() << "\n";
  }
  return 1;
}

}  // namespace

int EsvaziaFila(std::ostream& pErro) {
  try {
    for (int vPassagem = 1;; ++vPassagem) {
      TThreadFila vThread;
      vThread.Execute();
      const TResultadoPassagem& vResultado = vThread.Resultado();
      if (vResultado.FalhaCritica) {
        pErro << "quenarde: passagem " << vPassagem << " interrompida: " << vResultado.MensagemFalha
              << "\n";
        return 1;
      }
      if (vResultado.RegistrosTrabalhados == 0) return 0;
      if (vResultado.Integrados + vResultado.Falhados == 0) return FilaParada(pErro, vPassagem);
    }
  } catch (const std::exception& E) {
    pErro << "quenarde: não foi possível processar a fila: " << E.what() << "\n";
    return 1;
  }
}

}  // namespace quenarde
