#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace quenarde {

// The Qt application object of the program. Every std::exception that escapes an event handler
// of the event loop reaches the handler installed with DefineTrataExcecao instead of crossing Qt's
// own frames (which Qt does not support); without a handler it is swallowed. Main thread only.
class TAplicacaoQuenarde : public QApplication {
  Q_OBJECT

 public:
  using TTrataExcecao = std::function<void(QObject* Sender, const std::exception& E)>;

  TAplicacaoQuenarde(int& argc, char** argv);

  void DefineTrataExcecao(TTrataExcecao pTrataExcecao);
  bool notify(QObject* pReceptor, QEvent* pEvento) override;

 private:
  TTrataExcecao vTrataExcecao;
};

}  // namespace quenarde
