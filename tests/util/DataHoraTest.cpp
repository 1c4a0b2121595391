/*
 * Checks the date and time completion, formatting and field-validation helpers against a clock
 * fixed by SetClock, so every completed part comes from one moment. Mensagem turns a thrown
 * Exception into its message text for comparison. Validation tests pass fake edit controls and
 * install a fake message presenter for the test's scope. They then check the boxes shown, the text
 * left in each control and how often it was focused, cleared or had its tab page brought forward.
 */
#include <gtest/gtest.h>

#include "support/FakeEditControl.h"
#include "support/FakeMessagePresenter.h"
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde {
namespace {

using CF = UClassFuncoes::TFuncoes;
using test::TFakeEditControl;
Util::Funcoes::TFuncoes& F() { return Util::Funcoes::TFuncoes::get(); }

// "Today" is Thursday 2024-03-14, 08:15:07.
class DataHoraTest : public ::testing::Test {
 protected:
  // Without this the missing parts would come from the real clock, and the expected strings would
  // drift.
  void SetUp() override {
    SetClock([] { return EncodeDateTime(2024, 3, 14, 8, 15, 7, 0); });
  }
  // An empty function clears the fixed clock so it does not carry into other tests.
  void TearDown() override { SetClock({}); }

  // Returns the message of an Exception thrown by the action, or (nenhum erro) if none is thrown.
  // Other exception types propagate.
  static std::string Mensagem(const std::function<void()>& pAcao) {
    try {
      pAcao();
    } catch (const Exception& E) {
      return E.Message();
    }
    return "(nenhum erro)";
  }
};

TEST_F(DataHoraTest, CompletaDataComHoje) {
  struct TCaso {
    const char* Data;
    int AnoBase;
    const char* Esperado;
  };
  // A missing month and year come from the clock. A two-digit year is placed by the base: 24 gives
  // 2024 with base 50 but 1924 with base 20, and 05 with base 0 gives 1905. An all-blank mask
  // comes back unchanged.
  const TCaso cCasos[] = {
      {"5", 50, "05/03/2024"},          {"5/", 50, "05/03/2024"},
      {"05/07", 50, "05/07/2024"},      {"0507", 50, "05/07/2024"},
      {"05/07/24", 50, "05/07/2024"},   {"05/07/24", 20, "05/07/1924"},
      {"010224", 50, "01/02/2024"},     {"05/07/024", 50, "05/07/2024"},
      {"05/07/2023", 50, "05/07/2023"}, {"  /  /    ", 50, "  /  /    "},
      {"05/07/05", 0, "05/07/1905"},    {"29/02/24", 50, "29/02/2024"},
  };
  for (const TCaso& c : cCasos) {
    EXPECT_EQ(F().CompletaData(c.Data, c.AnoBase), c.Esperado) << c.Data << " " << c.AnoBase;
  }
}

TEST_F(DataHoraTest, CompletaDataRecusaDatasInvalidas) {
  EXPECT_EQ(Mensagem([] { F().CompletaData("31/02/2024", 50); }), "Data inválida.");
  EXPECT_EQ(Mensagem([] { F().CompletaData("35", 50); }), "Data inválida.");
  // A space inside the year gives the period error, followed by CR LF and the year with the space
  // dropped.
  EXPECT_EQ(Mensagem([] { F().CompletaData("01/02/2 24", 50); }), "Período inválido.\r\n01/02/224");
}

TEST_F(DataHoraTest, MontaAnoLeSublinhadosComoBrancos) {
  // Underscores count as blanks. MontaAno checks no day range, and its period error uses only CR.
  EXPECT_EQ(CF::MontaAno("05/07/__", 50), "05/07/2024");
  EXPECT_EQ(CF::MontaAno("5_/__/____", 50), "05/03/2024");
  EXPECT_EQ(CF::MontaAno("05/07/99", 50), "05/07/1999");
  EXPECT_EQ(CF::MontaAno("31/02/2024", 50), "31/02/2024");  // no date check here
  EXPECT_EQ(CF::MontaAno("__/__/____", 50), "  /  /    ");
  EXPECT_EQ(Mensagem([] { CF::MontaAno("01/02/2_24", 50); }), "Período inválido.\r01/02/224");
}

TEST_F(DataHoraTest, CompletaHoraComAgora) {
  struct TCaso {
    const char* Hora;
    const char* Esperado;
  };
  // Missing minutes or seconds come from the clock, so 1030 gains its seconds. A six-digit entry
  // gets two trailing spaces, and empty text gives the blank hour-minute mask.
  const TCaso cCasos[] = {{"1030", "10:30:07"},     {"9", "09:15:07"},  {"10", "10:15:07"},
                          {"10:30", "10:30:07"},    {"9:", "09:15:07"}, {"10:30:45", "10:30:45"},
                          {"  :  :  ", "  :  :  "}, {"", "  :  "},      {"103015", "10:30:15  "}};
  for (const TCaso& c : cCasos) EXPECT_EQ(F().CompletaHora(c.Hora), c.Esperado) << c.Hora;
  // An hour of 25 or a minute of 75 throws Hora inválida.
  EXPECT_EQ(Mensagem([] { F().CompletaHora("25:00:00"); }), "Hora inválida.");
  EXPECT_EQ(Mensagem([] { F().CompletaHora("1075"); }), "Hora inválida.");
}

TEST_F(DataHoraTest, MontaHora) {
  // Single-digit hours are padded on the left, and empty text gives 00:00.
  EXPECT_EQ(CF::MontaHora("10:30"), "10:30");
  EXPECT_EQ(CF::MontaHora(" 9:45"), "09:45");
  EXPECT_EQ(CF::MontaHora("10:05"), "10:05");  // a complete minute keeps its value
  EXPECT_EQ(CF::MontaHora("10:5"), "10:50");   // a digit typed into the tens place
  EXPECT_EQ(CF::MontaHora("10:5 "), "10:50");
  EXPECT_EQ(CF::MontaHora(""), "00:00");
}

TEST_F(DataHoraTest, ValidaHora) {
  // The message is cleared on each call and set only for an out-of-range time. A one-digit hour
  // fails with an empty message.
  std::string vMensagem = "antes";
  EXPECT_TRUE(CF::validaHora("10:30", vMensagem));
  EXPECT_TRUE(CF::validaHora("23:59:59", vMensagem));
  EXPECT_FALSE(CF::validaHora("1:30", vMensagem));
  EXPECT_EQ(vMensagem, "");
  EXPECT_FALSE(CF::validaHora("25:00", vMensagem));
  EXPECT_EQ(vMensagem, "Hora inválida");
}

TEST_F(DataHoraTest, DatasPorExtenso) {
  // Years below 1000 are padded to four digits. Months outside 1 to 12 give an empty name, and
  // weekdays outside 0 to 6 give Indefinido.
  EXPECT_EQ(CF::DataExtensa(EncodeDate(2024, 3, 5)), "05 de Março de 2024");
  EXPECT_EQ(CF::DataExtensa(EncodeDate(999, 12, 31)), "31 de Dezembro de 0999");
  EXPECT_EQ(CF::NomeMes(1), "Janeiro");
  EXPECT_EQ(CF::NomeMes(0), "");
  EXPECT_EQ(CF::NomeMes(13), "");
  EXPECT_EQ(F().retornaDescricaoDiaSemana(0), "Domingo");
  EXPECT_EQ(F().retornaDescricaoDiaSemana(2), "Terça");
  EXPECT_EQ(F().retornaDescricaoDiaSemana(6), "Sábado");
  EXPECT_EQ(F().retornaDescricaoDiaSemana(7), "Indefinido");
  EXPECT_EQ(F().retornaDescricaoDiaSemana(-1), "Indefinido");
}

TEST_F(DataHoraTest, ValidaDataCompletaEFormata) {
  test::TPresenterScope vPresenter;
  // A valid short date is completed inside the control. A disabled control passes even with an
  // impossible date, and no box appears.
  auto vEdit = TFakeEditControl::Date("05/07/24");
  EXPECT_TRUE(CF::ValidaData(vEdit, "Data", false, 50));
  EXPECT_EQ(vEdit.Text(), "05/07/2024");

  auto vDesabilitado = TFakeEditControl::Date("99/99/9999");
  vDesabilitado.IsEnabled = false;
  EXPECT_TRUE(CF::ValidaData(vDesabilitado, "Data", false, 50));
  EXPECT_EQ(vDesabilitado.Text(), "99/99/9999");
  EXPECT_TRUE(vPresenter->Boxes.empty());
}

TEST_F(DataHoraTest, ValidaDataVazia) {
  test::TPresenterScope vPresenter;
  // Blanks pass when the third argument allows them. Otherwise a warning titled Alerta appears,
  // the tab page comes forward and the field is focused without being cleared.
  auto vPermitida = TFakeEditControl::Date("  /  /    ");
  EXPECT_TRUE(CF::ValidaData(vPermitida, "Data", true, 50));
  EXPECT_TRUE(vPresenter->Boxes.empty());

  auto vEdit = TFakeEditControl::Date("__/__/____");
  vEdit.OnTabPage = true;
  EXPECT_FALSE(CF::ValidaData(vEdit, "Data de entrega", false, 50));
  ASSERT_EQ(vPresenter->Boxes.size(), 1u);
  EXPECT_EQ(vPresenter->Boxes[0].Text, "Data de entrega não pode ficar em branco. ");
  EXPECT_EQ(vPresenter->Boxes[0].Caption, "Alerta");
  EXPECT_EQ(vPresenter->Boxes[0].Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(vEdit.Page.BroughtToFront, 1);
  EXPECT_EQ(vEdit.FocusCount, 1);
  EXPECT_EQ(vEdit.ClearCount, 0);
}

TEST_F(DataHoraTest, ValidaDataInvalidaLimpaEFoca) {
  test::TPresenterScope vPresenter;
  // An invalid date is reset to the blank mask. A control that cannot take focus is neither
  // focused nor has its page brought forward.
  auto vEdit = TFakeEditControl::Date("31/02/2024");
  vEdit.Focusable = false;
  EXPECT_FALSE(CF::ValidaData(vEdit, "Data", false, 50));
  ASSERT_EQ(vPresenter->Boxes.size(), 1u);
  EXPECT_EQ(vPresenter->Boxes[0].Text, "Data inválida. ");
  EXPECT_EQ(vEdit.Text(), "  /  /    ");
  EXPECT_EQ(vEdit.FocusCount, 0);  // cannot take the focus
  EXPECT_EQ(vEdit.Page.BroughtToFront, 0);

  auto vPeriodo = TFakeEditControl::Date("01/02/2_24");
  // The period error is not caught here and escapes as an exception.
  EXPECT_THROW(CF::ValidaData(vPeriodo, "Data", false, 50), Exception);
}

class ValidaDataIniFimTest : public DataHoraTest {
 protected:
  // Arguments: the two controls, their labels, the active field, whether equal dates are allowed,
  // base year 50, and whether the start field gets its own check.
  bool Valida(const std::string& pAtiva, bool pValidaDataIni = true, bool pIgual = true) {
    return CF::ValidaDataIniFim(vIni, vFim, "DATA INICIAL", "data final", pAtiva, pIgual, 50,
                                pValidaDataIni);
  }
  std::vector<std::string> Textos() const {
    std::vector<std::string> vTextos;
    for (const auto& vBox : vPresenter->Boxes) vTextos.push_back(vBox.Text);
    return vTextos;
  }

  test::TPresenterScope vPresenter;
  TFakeEditControl vIni = TFakeEditControl::Date("10/05/2024");
  // The start is one day after the end, so validation fails unless a test changes the pair.
  TFakeEditControl vFim = TFakeEditControl::Date("09/05/2024");
};

TEST_F(ValidaDataIniFimTest, FimAntesDoInicioAoSairDoFim) {
  vFim.OnTabPage = true;
  EXPECT_FALSE(Valida("Fim"));
  // Leaving the end field blames only the end, which is cleared, focused and paged forward. Its
  // label is capitalized at the start of the message.
  EXPECT_EQ(Textos(), std::vector<std::string>{"Data final não pode ser menor que DATA INICIAL."});
  EXPECT_EQ(vPresenter->Boxes[0].Caption, "Alerta");
  EXPECT_EQ(vFim.Text(), "  /  /    ");
  EXPECT_EQ(vFim.FocusCount, 1);
  EXPECT_EQ(vFim.Page.BroughtToFront, 1);
  EXPECT_EQ(vIni.Text(), "10/05/2024");
}

TEST_F(ValidaDataIniFimTest, InicioDepoisDoFimAoSairDoInicio) {
  EXPECT_FALSE(Valida("Ini"));
  EXPECT_EQ(Textos(), std::vector<std::string>{"Data inicial não pode ser maior que data final."});
  EXPECT_EQ(vIni.Text(), "  /  /    ");
  EXPECT_EQ(vIni.FocusCount, 1);
  EXPECT_EQ(vFim.Text(), "09/05/2024");
}

TEST_F(ValidaDataIniFimTest, InicioSemValidacaoPropriaPassa) {
  // With the start's own check off, the reversed pair passes when leaving the start.
  EXPECT_TRUE(Valida("Ini", false));
  EXPECT_TRUE(vPresenter->Boxes.empty());
}

TEST_F(ValidaDataIniFimTest, DatasIguaisSempreValem) {
  // Equal dates pass whether or not equality is allowed, and the short year is completed in the
  // control.
  vIni.SetText("09/05/24");
  for (bool vIgual : {true, false}) {
    EXPECT_TRUE(Valida("Fim", true, vIgual));
    EXPECT_TRUE(Valida("Ini", true, vIgual));
  }
  EXPECT_EQ(vIni.Text(), "09/05/2024");  // completed in place
  EXPECT_TRUE(vPresenter->Boxes.empty());
}

TEST_F(ValidaDataIniFimTest, DataInvalidaSoPesaNoCampoAtivo) {
  // An invalid start fails only when the start is the active field. A blank end fails and is
  // focused but not cleared.
  vIni.SetText("32/01/2024");
  EXPECT_TRUE(Valida("Fim"));
  EXPECT_TRUE(vPresenter->Boxes.empty());
  EXPECT_FALSE(Valida("Ini"));
  EXPECT_EQ(Textos(), std::vector<std::string>{"Data inicial inválida."});
  EXPECT_EQ(vIni.Text(), "  /  /    ");

  vIni.SetText("01/05/2024");
  vFim.SetText("  /  /    ");
  EXPECT_FALSE(Valida("Fim"));
  EXPECT_EQ(Textos().back(), "Data final não pode ficar em branco.");
  EXPECT_EQ(vFim.ClearCount, 0);
  EXPECT_EQ(vFim.FocusCount, 1);
}

TEST_F(ValidaDataIniFimTest, CampoDesabilitadoNaoValida) {
  // A disabled active field is not validated, so the reversed pair passes with nothing changed.
  vFim.IsEnabled = false;
  EXPECT_TRUE(Valida("Fim"));
  EXPECT_EQ(vIni.Text(), "10/05/2024");
  EXPECT_TRUE(vPresenter->Boxes.empty());
}

}  // namespace
}  // namespace quenarde
