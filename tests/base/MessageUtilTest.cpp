/*
 * These tests drive the TMessageUtil dialog helpers against a fake presenter that TPresenterScope
 * installs. The fake records each box's type, text, buttons, default button and caption, and
 * answers questions from a queue. Warnings, errors and information messages return true, and
 * Pergunta returns whether the answer was Yes. An optional control receives focus after the box,
 * but only if it is focusable. With no presenter installed, nothing is printed and every question
 * counts as Yes.
 */
#include <gtest/gtest.h>

#include "support/FakeEditControl.h"
#include "support/FakeMessagePresenter.h"
#include <quenarde/base/uMessageUtil.h>

namespace quenarde {
namespace {

using test::TFakeEditControl;

TEST(MessageUtilTest, AvisosMostramOTipoCertoEDevolvemVerdadeiro) {
  test::TPresenterScope vPresenter;
  EXPECT_TRUE(TMessageUtil::Alerta("cuidado"));
  EXPECT_TRUE(TMessageUtil::Erro("falhou"));
  EXPECT_TRUE(TMessageUtil::Informacao("pronto"));
  // Each call shows exactly one box, in the order the calls were made.
  ASSERT_EQ(vPresenter->Boxes.size(), 3u);
  const TMsgDlgType cTipos[] = {TMsgDlgType::mtWarning, TMsgDlgType::mtError,
                                TMsgDlgType::mtInformation};
  const char* const cTextos[] = {"cuidado", "falhou", "pronto"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(vPresenter->Boxes[i].Type, cTipos[i]);
    EXPECT_EQ(vPresenter->Boxes[i].Text, cTextos[i]);
    EXPECT_EQ(vPresenter->Boxes[i].Buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(vPresenter->Boxes[i].Caption, "");
  }
}

TEST(MessageUtilTest, FocoVaiParaOControleDepoisDaCaixa) {
  test::TPresenterScope vPresenter;
  TFakeEditControl vEdit;
  TMessageUtil::Alerta("campo", &vEdit);
  EXPECT_EQ(vEdit.FocusCount, 1);
  // A control that cannot take focus is skipped, so the count stays at 1.
  vEdit.Focusable = false;
  TMessageUtil::Erro("campo", &vEdit);
  EXPECT_EQ(vEdit.FocusCount, 1);
}

TEST(MessageUtilTest, PerguntaComBotaoPadrao) {
  test::TPresenterScope vPresenter;
  TFakeEditControl vEdit;
  // The answers are used up one per question, in order.
  vPresenter->Answers = {mbYes, mbNo, mbNo};
  EXPECT_TRUE(TMessageUtil::Pergunta("continuar?", mbNo));
  EXPECT_FALSE(TMessageUtil::Pergunta("apagar?", mbYes, &vEdit));
  EXPECT_EQ(vEdit.FocusCount, 1);  // also after a No
  // The control and the default button are accepted in either argument order.
  EXPECT_FALSE(TMessageUtil::Pergunta("sair?", &vEdit, mbNo));
  EXPECT_EQ(vEdit.FocusCount, 2);

  ASSERT_EQ(vPresenter->Boxes.size(), 3u);
  EXPECT_EQ(vPresenter->Boxes[0].Type, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(vPresenter->Boxes[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(vPresenter->Boxes[0].Default, mbNo);
  EXPECT_EQ(vPresenter->Boxes[1].Default, mbYes);
  EXPECT_EQ(vPresenter->Boxes[2].Default, mbNo);
}

TEST(MessageUtilTest, NoConsoleNadaApareceEAsPerguntasSaoSim) {
  // A null presenter is the console case: the boxes go nowhere and questions are answered Yes
  // whatever the default button.
  SetMessagePresenter(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(TMessageUtil::Alerta("aviso"));
  EXPECT_TRUE(TMessageUtil::Pergunta("pode?", mbNo));
  EXPECT_TRUE(TMessageUtil::Pergunta("pode?", nullptr, mbNo));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace quenarde
