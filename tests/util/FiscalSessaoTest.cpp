/*
 * Tests the TFuncoes forms of the fiscal routines that take no permission callback or branch and
 * read both from the process-wide TSessao. SetUp registers branch '01' and three users, points the
 * shared TConexao at the suite database and logs branch '01' in. TearDown clears the accesses,
 * user, branch and clock and destroys the shared connection. Because the session and connection
 * are single instances, skipping that reset would carry one test's login into the next. Entra
 * stands in for a login with given access levels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "domain/BibliotecaFixture.h"
#include "support/FakeMessagePresenter.h"
#include <quenarde/domain/sessao/USessao.h>
#include <quenarde/persistence/Util.Conexao.h>
#include <quenarde/platform/Captioned.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/util/UClassFuncoes.h>

namespace quenarde {
namespace {

using CF = UClassFuncoes::TFuncoes;
using test::Erro;
using test::TPresenterScope;

// The routines read the process-wide session, defined here as a login
// would through the shared connection pointed at the suite's database.
class TFiscalSessaoTest : public test::TBibliotecaTest<> {
 protected:
  void SetUp() override {
    TBibliotecaTest::SetUp();
    for (const char* vTabela :
         {"PARANFE", "COMPLNFE", "NFSAIDC", "PARADIV", "ACESSOS", "CADUSUA"}) {
      Executa(std::string("DELETE FROM ") + vTabela);
    }
    Executa("INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA) VALUES ('01', 'Loja Centro')");
    for (const char* vUsuario : {"ADMIN", "JOAO", "MARIA"}) {
      Executa(std::string("INSERT INTO CADUSUA (USUARIO, NOME) VALUES ('") + vUsuario + "', '" +
              vUsuario + "')");
    }
    test::ApontaTConexao(*vDb);
    Sessao().DefineFilialLogada("01");
  }
  void TearDown() override {
    Sessao().limpaAcessos();
    Sessao().DefineUsuarioLogado("");
    Sessao().DefineFilialLogada("");
    SetClock({});
    TConexao::getInstance().Destroy();
    TBibliotecaTest::TearDown();
  }
  static TSessao& Sessao() { return TSessao::getInstancia(); }
  void Entra(const std::string& pUsuario, const std::string& pNivelFCST) {
    Sessao().DefineUsuarioLogado(pUsuario);
    Sessao().limpaAcessos();
    // Every user gets level 3 on FCLIENTE, so only the FCST level changes between cases.
    Sessao().DefineNivelAcesso("3", "FCLIENTE");
    if (!pNivelFCST.empty()) Sessao().DefineNivelAcesso(pNivelFCST, "FCST");
  }
};

// Only ADMIN and the levels "include and alter" or "total" on FCST may link.
TEST_F(TFiscalSessaoTest, AssociaCSTCFOPConformeNivelNoFCST) {
  struct TCaso {
    std::string Usuario;
    std::string Nivel;
    bool Vincula;
  };
  // ADMIN links with no FCST level. For other users, levels 3 and 2 allow linking, while 1, none
  // or 7 do not.
  const TCaso vCasos[] = {
      {"ADMIN", "", true},  {"JOAO", "3", true}, {"JOAO", "2", true},
      {"JOAO", "1", false}, {"JOAO", "", false}, {"MARIA", "7", false},
  };
  for (const TCaso& c : vCasos) {
    SCOPED_TRACE(c.Usuario + " nivel " + c.Nivel);
    Executa("DELETE FROM CST_CFOP");
    Entra(c.Usuario, c.Nivel);
    TPresenterScope vBoxes;
    vBoxes->Answers = {mbYes};
    // The routine asks first when allowed and only warns when not. The first box type shows which
    // path ran.
    EXPECT_EQ(CF::ValidaCSTCFOP(vConn.get(), "060", "5405", "", 1), c.Vincula);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CST_CFOP"), c.Vincula ? "1" : "0");
    ASSERT_FALSE(vBoxes->Boxes.empty());
    EXPECT_EQ(vBoxes->Boxes[0].Type,
              c.Vincula ? TMsgDlgType::mtConfirmation : TMsgDlgType::mtWarning);
  }
}

TEST_F(TFiscalSessaoTest, AssociaCSTCFOPSemUsuarioLogadoFalha) {
  TPresenterScope vBoxes;
  // With no logged user the routine throws before showing any dialog.
  EXPECT_EQ(Erro([&] { CF::AssociaCSTCFOP(vConn.get(), "060", "5405", "", 1); }),
            "Usuário logado não definido.");
  EXPECT_TRUE(vBoxes->Boxes.empty());
}

TEST_F(TFiscalSessaoTest, EmitirNFeComAmbienteDaFilialLogada) {
  // The logged branch selects the PARANFE row. Only a row for '01' with a non-null TIPOAMBIENTE
  // makes EmitirNFe true.
  EXPECT_FALSE(CF::EmitirNFe(*vConn));  // no PARANFE row
  Executa("INSERT INTO PARANFE VALUES ('02', 1, 'SVRS', '4.00')");
  EXPECT_FALSE(CF::EmitirNFe(*vConn));  // another branch's row
  Executa("INSERT INTO PARANFE VALUES ('01', NULL, 'SVRS', '4.00')");
  EXPECT_FALSE(CF::EmitirNFe(*vConn));
  Executa("UPDATE PARANFE SET TIPOAMBIENTE = 2 WHERE CODEMPRESA = '01'");
  EXPECT_TRUE(CF::EmitirNFe(*vConn));
  Sessao().DefineFilialLogada("");
  // Clearing the logged branch turns the lookup into an exception with this message.
  EXPECT_EQ(Erro([&] { CF::EmitirNFe(*vConn); }), "Filial Logada não definida.");
}

class TFormulario : public TCaptioned {
 public:
  std::string Caption() const override { return vCaption; }
  void SetCaption(const std::string& pCaption) override { vCaption = pCaption; }
  std::string vCaption = "Vendas";
};

TEST_F(TFiscalSessaoTest, ValidaContingenciaEpecSoQuandoAFilialEmiteNFe) {
  SetClock([] { return EncodeDateTime(2026, 3, 10, 9, 0, 0, 0); });
  Executa("INSERT INTO PARANFE VALUES ('01', NULL, 'SVRS', '4.00')");
  Executa("INSERT INTO COMPLNFE VALUES (1, '01', 'T')");
  Executa("INSERT INTO NFSAIDC VALUES (1, '01', '2026-03-09')");
  TPresenterScope vBoxes;
  vBoxes->Answers = {mbYes};
  TFormulario vForm;
  // With TIPOAMBIENTE NULL the branch does not emit NF-e, so the one-day-old pending invoice is
  // ignored: the result is 0, with no box and an unchanged caption.
  EXPECT_EQ(CF::ValidaContingenciaEpec(*vConn, "01", vForm), 0);
  EXPECT_TRUE(vBoxes->Boxes.empty());
  EXPECT_EQ(vForm.vCaption, "Vendas");

  Executa("UPDATE PARANFE SET TIPOAMBIENTE = 1");
  // Once the branch emits, the call follows the contingency warning path. The one-day-old invoice
  // gives the recent question, and the queued Yes returns 1.
  EXPECT_EQ(CF::ValidaContingenciaEpec(*vConn, "01", vForm), 1);
  ASSERT_EQ(vBoxes->Boxes.size(), 1u);
  EXPECT_EQ(vBoxes->Boxes[0].Type, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(vForm.vCaption, "Vendas - EXISTE NF-E EM CONTINGÊNCIA QUE NÃO FOI TRANSMITIDA");
}

}  // namespace
}  // namespace quenarde
