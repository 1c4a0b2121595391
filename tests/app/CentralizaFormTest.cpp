// CentralizaForm on real Qt widgets (offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include <quenarde/app/QtPlaceable.h>
#include <quenarde/util/UClassFuncoes.h>

#include "QtOffscreen.h"

namespace quenarde {
namespace {

using UClassFuncoes::TFuncoes;

class CentralizaForm : public test::QtOffscreenTest {};

// A top-level dialog is expected to centre over the main form: x = 100 + (800 - 200) / 2 = 400 and
// y = 50 + (600 - 100) / 2 = 300, measured on its frame geometry.
TEST_F(CentralizaForm, FormSobreOPrincipalEControleNoSeuForm) {
  QWidget vPrincipal;
  vPrincipal.setGeometry(100, 50, 800, 600);
  QWidget vDialogo;
  vDialogo.resize(200, 100);
  vDialogo.move(0, 0);
  TQtPlaceable vForm(&vDialogo, &vPrincipal);
  TFuncoes::CentralizaForm(vForm);
  EXPECT_EQ(vDialogo.frameGeometry().topLeft(), QPoint(100 + 300, 50 + 250));

  QPushButton vBotao(&vPrincipal);
  vBotao.setGeometry(0, 0, 100, 40);
  TQtPlaceable vControle(&vBotao, &vPrincipal);
  TFuncoes::CentralizaForm(vControle);
  // A child control is expected to centre in its parent's coordinates, with no screen offset: (800
  // - 100) / 2 = 350 and (600 - 40) / 2 = 280.
  EXPECT_EQ(vBotao.pos(), QPoint(350, 280));
}

// Each case gives nothing to centre on: a control whose owner is a plain panel, a form with no
// main form, and the main form itself.
TEST_F(CentralizaForm, SemOndeCentralizarNadaMuda) {
  QWidget vPrincipal;
  vPrincipal.setGeometry(100, 50, 800, 600);
  QFrame vPainel(&vPrincipal);
  vPainel.setGeometry(10, 10, 300, 300);
  QPushButton vNoPainel(&vPainel);
  vNoPainel.setGeometry(5, 6, 50, 20);
  QWidget vSolto;
  vSolto.setGeometry(7, 8, 200, 100);
  const QRect vPrincipalAntes = vPrincipal.frameGeometry();
  struct {
    QWidget* Widget;
    QWidget* Principal;
    const char* Caso;
  } const vCasos[] = {
      {&vNoPainel, &vPrincipal, "dono não é um form"},
      {&vSolto, nullptr, "sem form principal"},
      {&vPrincipal, &vPrincipal, "o próprio principal"},
  };
  // The frame geometry is compared whole, so any move or resize fails the case, and the message
  // names which case it was.
  for (const auto& c : vCasos) {
    const QRect vAntes = c.Widget->frameGeometry();
    TQtPlaceable vAlvo(c.Widget, c.Principal);
    TFuncoes::CentralizaForm(vAlvo);
    EXPECT_EQ(c.Widget->frameGeometry(), vAntes) << c.Caso;
  }
  // Checked again after the loop, because the third case targets the main form itself.
  EXPECT_EQ(vPrincipal.frameGeometry(), vPrincipalAntes);
}

}  // namespace
}  // namespace quenarde
