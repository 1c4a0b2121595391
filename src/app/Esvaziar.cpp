#include "app/Esvaziar.h"

#include <exception>

#include "engine/ThreadFila.h"
#include "queue/UFilaintegoffline.h"

namespace quenarde {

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
    }
  } catch (const std::exception& E) {
    pErro << "quenarde: não foi possível processar a fila: " << E.what() << "\n";
    return 1;
  }
}

}  // namespace quenarde
