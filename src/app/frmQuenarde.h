#pragma once

#include <QWidget>
#include <exception>

class QLabel;
class QTimer;

namespace quenarde {

// The program's only window: the number of queue rows not executed yet, refreshed every 5 s.
//
// Construction runs FormCreate: installs TrataExcecao as the handler of exceptions that escape the
// event loop (when the application object is a TAplicacaoQuenarde), refreshes the count once
// (which creates the scheduler singleton), hands the scheduler a Qt timer of its own and a queued
// call onto this thread, and shows the window. Closing it ends the event loop (main window).
// Main (UI) thread only. The labels and the timer belong to the window.
class TfrmQuenarde : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmQuenarde(QWidget* pParent = nullptr);
  ~TfrmQuenarde() override;

  const char* ClassName() const { return "TfrmQuenarde"; }

  // When mostrar is true: lblQuantidade shows the scheduler's RetornaQtdPendente in plain
  // decimal and is painted at once. Failures raise (the label keeps its text).
  void AtualizaQuantidade(bool mostrar);

  // Handler of escaped exceptions: a message holding "SHUTDOWN" or "CONNECTION LOST" (any letter
  // case) ends the event loop, logging nothing; any other is logged at Erro with the window as
  // source, and the program goes on.
  void TrataExcecao(QObject* Sender, const std::exception& E);

  QLabel* lblRegistrosPendentes = nullptr;
  QLabel* lblQuantidade = nullptr;
  QTimer* tmrFila = nullptr;

 public slots:
  void tmrFilaTimer();

 private:
  void MontaLayout();
  void FormCreate();
  void IniciaAgendador();
  void AgendadorTimer();

  QTimer* vTmrAgendador = nullptr;
};

}  // namespace quenarde
