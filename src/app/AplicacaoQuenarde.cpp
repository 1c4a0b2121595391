/*
 * Routes any std::exception that a Qt event handler throws to one installed callback, keeping it
 * from unwinding through Qt's dispatch.
 */
#include <quenarde/app/AplicacaoQuenarde.h>

#include <utility>

namespace quenarde {

TAplicacaoQuenarde::TAplicacaoQuenarde(int& argc, char** argv) : QApplication(argc, argv) {
  // The default caption of message boxes.
  setApplicationName(QStringLiteral("Quenarde"));
}

void TAplicacaoQuenarde::DefineTrataExcecao(TTrataExcecao pTrataExcecao) {
  vTrataExcecao = std::move(pTrataExcecao);
}

bool TAplicacaoQuenarde::notify(QObject* pReceptor, QEvent* pEvento) {
  try {
    return QApplication::notify(pReceptor, pEvento);
  } catch (const std::exception& E) {
    if (vTrataExcecao) vTrataExcecao(pReceptor, E);
    // false reports the event as not handled.
    return false;
  }
}

}  // namespace quenarde
