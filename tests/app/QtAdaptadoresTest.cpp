/*
 * Exercises the Qt adapters under the offscreen platform: the line-edit wrapper over a masked
 * field, date validation through that wrapper, the message presenter building real QMessageBox
 * dialogs, and the caption wrapper over a window title. A modal box blocks the calling test inside
 * Show. Each dialog test therefore starts a 10 ms QTimer beforehand. Its handler finds the active
 * modal box, records what it shows and clicks a button to close it. TJanela places the date field
 * on a tab that is not current, so a test can check that validation brings that tab forward.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>
#include <memory>

#include "support/FakeMessagePresenter.h"
#include <quenarde/app/QtCaptioned.h>
#include <quenarde/app/QtEditControl.h>
#include <quenarde/app/QtMessagePresenter.h>
#include <quenarde/util/UClassFuncoes.h>

#include "QtOffscreen.h"

namespace quenarde {
namespace {

// Adds nothing of its own; it only inherits the suite-wide QApplication setup.
class QtAdaptadoresTest : public test::QtOffscreenTest {};

// A window with two tabs; the date field sits on the second one.
struct TJanela {
  // Shows the window, makes it the active one and processes pending events, so that later
  // visibility and focus checks run against a window that is really up.
  TJanela() {
    auto* vLayout = new QVBoxLayout(&Janela);
    Abas = new QTabWidget;
    vLayout->addWidget(Abas);
    Abas->addTab(new QWidget, "Geral");
    auto* vPagina = new QWidget;
    auto* vLayoutPagina = new QVBoxLayout(vPagina);
    Data = new QLineEdit;
    // The mask fixes the two slashes, so even an empty field carries them, and unfilled digit
    // positions read back through the wrapper as spaces.
    Data->setInputMask("99/99/9999;_");
    vLayoutPagina->addWidget(Data);
    Abas->addTab(vPagina, "Datas");
    Janela.show();
    QApplication::setActiveWindow(&Janela);
    QApplication::processEvents();
  }
  // Janela owns the layout and every widget through Qt parenting; Abas and Data only point into
  // it.
  QWidget Janela;
  QTabWidget* Abas;
  QLineEdit* Data;
};

// Text keeps the mask's literal slashes and pads unfilled positions with spaces; for example "5
// /07/" reads back as "5 /07/    ", always ten characters. Enabled and CanFocus follow the widget,
// and a field outside any tab widget has no parent tab page.
TEST_F(QtAdaptadoresTest, CampoMascaradoLeComoOVcl) {
  TJanela vJanela;
  TQtEditControl vEdit(vJanela.Data);
  EXPECT_EQ(vEdit.Text(), "  /  /    ");
  vEdit.SetText("05/07/2024");
  EXPECT_EQ(vEdit.Text(), "05/07/2024");
  vEdit.SetText("5 /07/");
  EXPECT_EQ(vEdit.Text(), "5 /07/    ");
  vEdit.Clear();
  EXPECT_EQ(vEdit.Text(), "  /  /    ");
  EXPECT_TRUE(vEdit.Enabled());
  vJanela.Data->setEnabled(false);
  EXPECT_FALSE(vEdit.Enabled());
  EXPECT_FALSE(vEdit.CanFocus());

  QLineEdit vSolto;
  TQtEditControl vSemAba(&vSolto);
  EXPECT_EQ(vSemAba.ParentTabPage(), nullptr);
}

// 31/02/2024 is not a real date, so ValidaData returns false and reports "Data inválida. " once
// through the fake presenter. It clears the field, switches to tab index 1 and focuses the field.
// processEvents lets those widget changes settle before the checks.
TEST_F(QtAdaptadoresTest, ValidaDataTrazAAbaLimpaEFoca) {
  TJanela vJanela;
  TQtEditControl vEdit(vJanela.Data);
  EXPECT_FALSE(vEdit.CanFocus());  // hidden behind the first tab
  vEdit.SetText("31/02/2024");
  test::TPresenterScope vPresenter;
  EXPECT_FALSE(UClassFuncoes::TFuncoes::ValidaData(vEdit, "Data", false, 50));
  QApplication::processEvents();
  EXPECT_EQ(vJanela.Abas->currentIndex(), 1);
  EXPECT_EQ(vEdit.Text(), "  /  /    ");
  EXPECT_TRUE(vJanela.Data->hasFocus());
  ASSERT_EQ(vPresenter->Boxes.size(), 1u);
  EXPECT_EQ(vPresenter->Boxes[0].Text, "Data inválida. ");

  // With the same arguments, the two-digit year 24 is accepted and the field is rewritten as
  // 05/07/2024.
  vEdit.SetText("05/07/24");
  EXPECT_TRUE(UClassFuncoes::TFuncoes::ValidaData(vEdit, "Data", false, 50));
  EXPECT_EQ(vJanela.Data->displayText().toStdString(), "05/07/2024");
}

// mtConfirmation maps to the Question icon, mbYes and mbNo to buttons labelled "&Sim" and "&Não",
// and mbNo to the default button; the answer is the button that was clicked.
TEST_F(QtAdaptadoresTest, CaixaDePerguntaComIconeBotoesEPadrao) {
  QMessageBox::Icon vIcone = QMessageBox::NoIcon;
  QString vTitulo, vTexto, vPadrao;
  QStringList vBotoes;
  // Answers the box once it is up: reads it, then presses "Não".
  QTimer vResponde;
  vResponde.setInterval(10);
  // The timer also ticks before the box exists, and the null check turns those ticks into no-ops.
  // Stopping before clicking keeps a later tick from acting a second time.
  QObject::connect(&vResponde, &QTimer::timeout, [&] {
    auto* vCaixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (vCaixa == nullptr) return;
    vResponde.stop();
    vIcone = vCaixa->icon();
    vTitulo = vCaixa->windowTitle();
    vTexto = vCaixa->text();
    for (QAbstractButton* vBotao : vCaixa->buttons()) vBotoes << vBotao->text();
    vPadrao = vCaixa->defaultButton() != nullptr ? vCaixa->defaultButton()->text() : "";
    vCaixa->button(QMessageBox::No)->click();
  });
  vResponde.start();

  // Show blocks in the box's own event loop, which is what lets the timer run.
  TQtMessagePresenter vPresenter;
  const TMsgDlgBtn vResposta = vPresenter.Show(TMsgDlgType::mtConfirmation, "Apagar o registro?",
                                               {mbYes, mbNo}, mbNo, "Confirmação");
  EXPECT_EQ(vResposta, mbNo);
  EXPECT_EQ(vIcone, QMessageBox::Question);
  EXPECT_EQ(vTitulo.toStdString(), "Confirmação");
  EXPECT_EQ(vTexto.toStdString(), "Apagar o registro?");
  EXPECT_EQ(vBotoes.size(), 2);
  EXPECT_TRUE(vBotoes.contains("&Sim"));
  EXPECT_TRUE(vBotoes.contains("&Não"));
  EXPECT_EQ(vPadrao.toStdString(), "&Não");
}

// InstallQtMessagePresenter makes the global MessagePresenter() the Qt one. Setting it back to
// nullptr afterwards keeps that global from outliving the test.
TEST_F(QtAdaptadoresTest, AlertaInstaladoMostraCaixaDeAviso) {
  QMessageBox::Icon vIcone = QMessageBox::NoIcon;
  QTimer vResponde;
  vResponde.setInterval(10);
  QObject::connect(&vResponde, &QTimer::timeout, [&] {
    auto* vCaixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (vCaixa == nullptr) return;
    vResponde.stop();
    vIcone = vCaixa->icon();
    vCaixa->button(QMessageBox::Ok)->click();
  });
  vResponde.start();
  InstallQtMessagePresenter();
  const TMsgDlgBtn vResposta =
      MessagePresenter()->Show(TMsgDlgType::mtWarning, "Atenção", {mbOK}, mbOK, "");
  SetMessagePresenter(nullptr);
  EXPECT_EQ(vResposta, mbOK);
  EXPECT_EQ(vIcone, QMessageBox::Warning);
}

// The title keeps its accents both ways and a closed window is no fault.
TEST_F(QtAdaptadoresTest, TituloDaJanelaComoCaption) {
  auto vJanela = std::make_unique<QWidget>();
  vJanela->setWindowTitle(QString::fromUtf8("Notas de saída "));
  TQtCaptioned vCaption(vJanela.get());
  EXPECT_EQ(vCaption.Caption(), "Notas de saída ");
  vCaption.SetCaption("Vendas - EXISTE NF-E EM CONTINGÊNCIA");
  EXPECT_EQ(vJanela->windowTitle(), QString::fromUtf8("Vendas - EXISTE NF-E EM CONTINGÊNCIA"));
  // Once the window is destroyed, Caption yields an empty string, and SetCaption must not fail.
  vJanela.reset();
  EXPECT_EQ(vCaption.Caption(), "");
  vCaption.SetCaption("nada");
}

}  // namespace
}  // namespace quenarde
