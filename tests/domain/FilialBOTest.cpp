/*
 * Tests TFilialBO, the singleton business layer over the branch DAO. SetUp points the shared
 * TConexao at the suite's database. TearDown resets the clock and destroys that connection, so
 * each test starts from a fresh one. Rows are seeded through Insert with TFiliaisDao or with raw
 * SQL. Failures are checked through the message text Erro captures.
 */
#include <gtest/gtest.h>

#include "BibliotecaFixture.h"
#include "support/FakeMessagePresenter.h"
#include <quenarde/domain/filiais/UFiliaisDao.h>
#include <quenarde/domain/filiais/UFilialBO.h>
#include <quenarde/persistence/Util.Conexao.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>

namespace quenarde {
namespace {

using test::Erro;

// The business object reaches the database through the shared TConexao,
// pointed here at the suite's database.
class FilialBOTest : public test::TBibliotecaTest<false> {
 protected:
  void SetUp() override {
    TBibliotecaTest::SetUp();
    test::ApontaTConexao(*vDb);
  }
  void TearDown() override {
    SetClock({});
    // Destroying the shared connection lets the next test's SetUp point it at that test's
    // database.
    TConexao::getInstance().Destroy();
    TBibliotecaTest::TearDown();
  }
  void Insere(const std::string& pCodigo, const std::string& pNome,
              const std::string& pRegime = "S", int pExcesso = 0) {
    TFiliais vFilial;
    vFilial.SetCodempresa(pCodigo);
    vFilial.SetNomeempresa(pNome);
    vFilial.SetRegimetributario(pRegime);
    vFilial.SetExcesso_Sublimite_Rec_Bruta(pExcesso);
    ASSERT_TRUE(TFiliaisDao(*vConn).FInsere(vFilial));
  }

  // Bound once per fixture to the process-wide instance.
  const TFilialBO& vBO = TFilialBO::getInstancia();
};

TEST_F(FilialBOTest, CodigoDeRegimeDoConhecimentoDeTransporte) {
  Insere("01", "Simples", "S");
  Insere("02", "Simples acima do sublimite", "S", 1);
  Insere("03", "Simples com brancos", " S ");
  Insere("04", "minúscula", "s");
  Insere("05", "Normal", "R");
  Insere("06", "Sem regime", "");
  Insere("07", "Outro número de excesso", "S", 2);
  // S gives 1 with excess 0 or 2, and only excess 1 gives 2. " S " is trimmed and gives 1.
  // Lower-case "s", R, empty and an unknown branch all give 3.
  const std::pair<const char*, const char*> vCasos[] = {{"01", "1"}, {"02", "2"}, {"03", "1"},
                                                        {"04", "3"}, {"05", "3"}, {"06", "3"},
                                                        {"07", "1"}, {"99", "3"}};
  for (const auto& [vCodigo, vCRT] : vCasos) {
    EXPECT_EQ(vBO.RetornaCRTCTe(vCodigo), vCRT) << vCodigo;
  }
}

TEST_F(FilialBOTest, CodigoDeDoisDigitosAvisaCadaFilial) {
  test::TPresenterScope vCaixas;
  // With no branch at all, the check passes and shows nothing.
  EXPECT_TRUE(vBO.ValidaQtdeDigitoFiliais());  // no branch at all
  Insere("01", "Matriz");
  Insere("05", "Loja 5");
  EXPECT_TRUE(vBO.ValidaQtdeDigitoFiliais());
  EXPECT_TRUE(vCaixas->Boxes.empty());

  // Branch 12 has two digits, so the check fails and shows one information box. The apostrophe in
  // the name appears doubled, as in an SQL literal.
  Insere("12", "Loja D'Oeste");
  EXPECT_FALSE(vBO.ValidaQtdeDigitoFiliais());
  ASSERT_EQ(vCaixas->Boxes.size(), 1u);
  EXPECT_EQ(vCaixas->Boxes[0].Type, TMsgDlgType::mtInformation);
  EXPECT_EQ(vCaixas->Boxes[0].Text,
            "Foi selecionada a opção de usar código de empresa de 1 dígito mas, no entanto, a "
            "filial \"'12' 'Loja D''Oeste'\" possui um código de  dois dígitos.\r\n"
            "Não será viável realizar cadastros de produtos novos até que este problema esteja "
            "sanado.\r\nFavor, entrar em contato com o suporte técnico.");
}

TEST_F(FilialBOTest, ValidaDocumentosDaFilial) {
  TFiliais vFilial;
  vFilial.SetCgc("11222333000181");
  vFilial.SetInscest("110.042.490.114");
  vFilial.SetEstado("SP");
  // A valid CNPJ and an SP registration pass. Changing the CNPJ's last digit fails the first
  // check, and switching the state to RJ fails the second.
  EXPECT_TRUE(vBO.ValidaCPFCNPJ(&vFilial));
  EXPECT_TRUE(vBO.ValidaInscESt(&vFilial));
  vFilial.SetCgc("11222333000182");
  vFilial.SetEstado("RJ");
  EXPECT_FALSE(vBO.ValidaCPFCNPJ(&vFilial));
  EXPECT_FALSE(vBO.ValidaInscESt(&vFilial));
  // A null branch raises an error whose text names the check and the missing branch.
  EXPECT_EQ(Erro([&] { vBO.ValidaCPFCNPJ(nullptr); }),
            "Falha ao validar CPF/CNPJ da Filial.\rFilial não informada.");
  EXPECT_EQ(Erro([&] { vBO.ValidaInscESt(nullptr); }),
            "Falha ao validar inscrição estadual da Filial.\rFilial não informada.");
}

TEST_F(FilialBOTest, LeiturasEFalhasComAMensagemDeCadaOperacao) {
  Insere("01", "Matriz", "R");
  Executa("UPDATE FILIAIS SET CGC = '11222333000181'");
  ASSERT_NE(vBO.RetornaFilial("01"), nullptr);
  // A missing branch reads as null, and so does a list that matches nothing.
  EXPECT_EQ(vBO.RetornaFilial("02"), nullptr);
  EXPECT_EQ(vBO.RetornaCgcFilial("01"), "11222333000181");
  EXPECT_EQ(vBO.retornaRegimeTributario("01"), "R");
  EXPECT_EQ(vBO.RetornaListaFiliais("", "")->Count(), 1);
  EXPECT_EQ(vBO.RetornaListaFiliais("CODEMPRESA = '02'", ""), nullptr);

  // A code WIN1252 cannot hold fails while binding: each operation adds its text.
  const std::string vCodigo = "☃";
  EXPECT_EQ(Erro([&] {
              vBO.RetornaFilial(vCodigo);
            }).rfind("Falha ao buscar dados da Filial \"☃\".\r", 0),
            0u);
  EXPECT_EQ(Erro([&] {
              vBO.RetornaCgcFilial(vCodigo);
            }).rfind("Falha ao buscar dados da Filial \"☃\".\r", 0),
            0u);
  EXPECT_EQ(Erro([&] {
              vBO.retornaRegimeTributario(vCodigo);
            }).rfind("Falha ao buscar dados do regime tributário da Filial \"☃\".\r", 0),
            0u);
  EXPECT_EQ(Erro([&] {
              vBO.RetornaListaFiliais("NADA = 1", "");
            }).rfind("Falha ao buscar lista de filiais.\r", 0),
            0u);
  const std::string vRegime = Erro([&] { vBO.EmpresaEstaComRegimeEspecialValido(vCodigo); });
  // This message ends with the database error's class name, 15 characters counting the CR.
  EXPECT_EQ(vRegime.rfind("Falha ao consultar se a filial tem regime especial.\"\r", 0), 0u)
      << vRegime;
  EXPECT_EQ(vRegime.substr(vRegime.size() - 15), "\rEDatabaseError") << vRegime;
}

TEST_F(FilialBOTest, RegimeEspecialValidoHoje) {
  Executa(
      "INSERT INTO REGIMEESPECIAL (ID, CODEMPRESA, CODREGIMEESPECIAL, TIPO, PERIODOINICIAL, "
      "PERIODOFINAL) VALUES (1, '01', 'RE1', 1, '2024-03-05', '2024-03-10')");
  // 10 March at 18:00 is still inside a period ending that day, while 11 March is outside it.
  SetClock([] { return EncodeDateTime(2024, 3, 10, 18, 0, 0, 0); });
  EXPECT_TRUE(vBO.EmpresaEstaComRegimeEspecialValido("01"));
  SetClock([] { return EncodeDateTime(2024, 3, 11, 8, 0, 0, 0); });
  EXPECT_FALSE(vBO.EmpresaEstaComRegimeEspecialValido("01"));
}

TEST_F(FilialBOTest, TokenDoAutoCenter) {
  Insere("01", "Matriz");
  // Here a null branch returns true, whereas the DAO answers false.
  EXPECT_TRUE(vBO.AtualizaTokenAutoCenter(nullptr));
  auto vFilial = vBO.RetornaFilial("01");
  vFilial->SetToken_AutoCenter("abc");
  EXPECT_TRUE(vBO.AtualizaTokenAutoCenter(vFilial.get()));
  EXPECT_EQ(Valor("SELECT TOKEN_AUTOCENTER FROM FILIAIS"), "abc");
  vFilial->SetToken_AutoCenter("☃");
  // The business object's text and the DAO's message are joined by a single space.
  EXPECT_EQ(Erro([&] { vBO.AtualizaTokenAutoCenter(vFilial.get()); })
                .rfind("Falha ao atualizar Token da filial Ocorreu um erro ao tentar atualizar "
                       "Token da TFiliaisDao.\rMotivo: ",
                       0),
            0u);
}

}  // namespace
}  // namespace quenarde
