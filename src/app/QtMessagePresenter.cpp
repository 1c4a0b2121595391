/*
 * Shows a message as a modal QMessageBox and returns which button was pressed. The box gets an
 * icon from the message type, one button per requested TMsgDlgBtn with a Portuguese label, and an
 * optional default button. A map from each created widget back to its enum value turns the clicked
 * widget into the result. InstallQtMessagePresenter registers a shared instance as the presenter.
 */
#include <quenarde/app/QtMessagePresenter.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <map>

namespace quenarde {

namespace {

// mtCustom and any value outside the listed cases get no icon.
QMessageBox::Icon Icone(TMsgDlgType pType) {
  switch (pType) {
    case TMsgDlgType::mtWarning:
      return QMessageBox::Warning;
    case TMsgDlgType::mtError:
      return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
      return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
      return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
      break;
  }
  return QMessageBox::NoIcon;
}

struct TBotao {
  QMessageBox::StandardButton Padrao;  // NoButton: a button of our own
  const char* Texto;
};

TBotao Botao(TMsgDlgBtn pBotao) {
  switch (pBotao) {
    case mbYes:
      return {QMessageBox::Yes, "&Sim"};
    case mbNo:
      return {QMessageBox::No, "&Não"};
    case mbOK:
      return {QMessageBox::Ok, "OK"};
    case mbCancel:
      return {QMessageBox::Cancel, "Cancelar"};
    case mbAbort:
      return {QMessageBox::Abort, "&Anular"};
    case mbRetry:
      return {QMessageBox::Retry, "&Repetir"};
    case mbIgnore:
      return {QMessageBox::Ignore, "&Ignorar"};
    // mbAll has no Qt standard button. NoButton tells Show to add it as a custom AcceptRole button
    // carrying this text.
    case mbAll:
      return {QMessageBox::NoButton, "&Todos"};
    case mbNoToAll:
      return {QMessageBox::NoToAll, "N&ão para todos"};
    case mbYesToAll:
      return {QMessageBox::YesToAll, "Sim para &todos"};
    case mbHelp:
      return {QMessageBox::Help, "&Ajuda"};
    case mbClose:
      return {QMessageBox::Close, "&Fechar"};
  }
  // A value the switch does not list falls back to an OK button.
  return {QMessageBox::Ok, "OK"};
}

}  // namespace

TQtMessagePresenter::TQtMessagePresenter(QWidget* pParent) : vParent(pParent) {}

TMsgDlgBtn TQtMessagePresenter::Show(TMsgDlgType pType, const std::string& pText,
                                     const TMsgDlgButtons& pButtons, TMsgDlgBtn pDefault,
                                     const std::string& pCaption) {
  QMessageBox vCaixa(vParent);
  vCaixa.setIcon(Icone(pType));
  vCaixa.setText(QString::fromStdString(pText));
  vCaixa.setWindowTitle(pCaption.empty() ? QApplication::applicationName()
                                         : QString::fromStdString(pCaption));
  std::map<QAbstractButton*, TMsgDlgBtn> vBotoes;
  // An empty button set still shows a single OK button, so the box can always be closed.
  for (TMsgDlgBtn vBotao : pButtons.empty() ? TMsgDlgButtons{mbOK} : pButtons) {
    const TBotao vDescricao = Botao(vBotao);
    QAbstractButton* vWidget =
        vDescricao.Padrao == QMessageBox::NoButton
            ? vCaixa.addButton(QString::fromUtf8(vDescricao.Texto), QMessageBox::AcceptRole)
            : vCaixa.addButton(vDescricao.Padrao);
    // Standard buttons get the Portuguese label too, replacing Qt's own text; '&' marks the
    // keyboard mnemonic.
    vWidget->setText(QString::fromUtf8(vDescricao.Texto));
    // The map is the only way back from the clicked widget to the caller's enum.
    vBotoes[vWidget] = vBotao;
    if (vBotao == pDefault) {
      if (auto* vPush = qobject_cast<QPushButton*>(vWidget)) vCaixa.setDefaultButton(vPush);
    }
  }
  vCaixa.exec();
  const auto vEscolhido = vBotoes.find(vCaixa.clickedButton());
  // When the clicked button is not one in the map, for example a null clickedButton, the result is
  // mbCancel.
  return vEscolhido != vBotoes.end() ? vEscolhido->second : mbCancel;
}

void InstallQtMessagePresenter(QWidget* pParent) {
  SetMessagePresenter(std::make_shared<TQtMessagePresenter>(pParent));
}

}  // namespace quenarde
