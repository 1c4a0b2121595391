/*
 * Tests the fiscal routines that touch the database. InsereCST_CFOP, AssociaCSTCFOP and
 * ValidaCSTCFOP link a CST to CFOPs in CST_CFOP. VerificaInfParaNFe and TipoAmbienteDefinido check
 * the PARANFE row of a branch, and AvisaContingenciaEpec warns about invoices left in contingency.
 * Dialogs go through TPresenterScope: tests queue answers in Answers and inspect the recorded
 * Boxes. Permission reaches the ff:: routines as a callback, so a test can count how often it is
 * consulted. TContingenciaTest adds a fixed clock and a valid PARANFE row for branch '01'.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/BibliotecaFixture.h"
#include "support/FakeMessagePresenter.h"
#include "support/TempDatabase.h"
#include <quenarde/platform/Captioned.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/util/FuncoesFiscais.h>
#include <quenarde/util/UClassFuncoes.h>

namespace quenarde {
namespace {

namespace ff = FuncoesFiscais;
using CF = UClassFuncoes::TFuncoes;
using test::TPresenterScope;

// This is the warning expected when linking is refused or not permitted. Each '\r' is a line break
// inside the box text.
const char* const cNaoVinculado =
    "O CST 060 não está vinculado ao(s) CFOP(s) 5405.\rPara vincular um CFOP a um CST acesse: "
    "\r'Cadastros > Produtos > Dados Tributários > CST'.";

class TFiscalBancoTest : public test::TBibliotecaTest<> {
 protected:
  void SetUp() override {
    TBibliotecaTest::SetUp();
    // CST_CFOP is not cleared here. Each test that depends on its contents deletes it itself.
    for (const char* vTabela : {"PARANFE", "COMPLNFE", "NFSAIDC", "PARADIV"}) {
      Executa(std::string("DELETE FROM ") + vTabela);
    }
  }
  // The pairs of one CST, in key order, joined by ",".
  std::string Pares(const std::string& pCST) const {
    // The result stays empty when the CST has no rows, so tests compare against "" for "nothing
    // linked".
    std::string vPares;
    TQuery vQuery(*vConn);
    vQuery.SetSQL("SELECT CFOP FROM CST_CFOP WHERE CODTRIBUT = :C ORDER BY CFOP");
    vQuery.ParamByName("C").AsString(pCST);
    for (vQuery.Open(); !vQuery.Eof(); vQuery.Next()) {
      // The comma goes only between items, never before the first one.
      vPares += (vPares.empty() ? "" : ",") + vQuery.Fields(0).AsString();
    }
    return vPares;
  }
};

TEST_F(TFiscalBancoTest, InsereCST_CFOPLeAsQuatroPosicoesDoCampo) {
  struct TCaso {
    std::string CFOP;
    bool Resultado;
    std::string Pares;
  };
  // The field is read as up to four comma-separated positions, and blank positions are skipped. A
  // blank or empty field returns false and stores nothing.
  const std::vector<TCaso> vCasos = {
      {"5102", true, "5102"},
      {"5102, 6102, 5405, 6404", true, "5102,5405,6102,6404"},
      {"5102,       5405", true, "5102,5405"},  // the blank second field is skipped
      {"5102, 6102, 5405, 6404, 5949", true, "5102,5405,6102,6404"},  // a fifth is not read
      {"    ", false, ""},
      {"", false, ""},
  };
  for (const TCaso& c : vCasos) {
    SCOPED_TRACE(c.CFOP);
    Executa("DELETE FROM CST_CFOP");
    // A new scope per case keeps boxes from earlier cases out of the count. A success here must
    // show no dialog.
    TPresenterScope vBoxes;
    EXPECT_EQ(CF::InsereCST_CFOP(vConn.get(), "060", c.CFOP), c.Resultado);
    EXPECT_EQ(Pares("060"), c.Pares);
    EXPECT_TRUE(vBoxes->Boxes.empty());
  }
  // A null connection or a blank CST is refused, and no row is written under the blank code.
  EXPECT_FALSE(ff::InsereCST_CFOP(nullptr, "060", "5102"));
  EXPECT_FALSE(ff::InsereCST_CFOP(vConn.get(), " ", "5102"));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CST_CFOP WHERE CODTRIBUT = ' '"), "0");
}

TEST_F(TFiscalBancoTest, InsereCST_CFOPQueFalhaAvisaERespondeFalsoMesmoComPrimeiroGravado) {
  // The existing 060/6102 pair makes the second insert of the list fail on the primary key.
  Executa("INSERT INTO CST_CFOP VALUES ('060', '6102')");
  TPresenterScope vBoxes;
  // 5102 is inserted first and stays stored. The call still answers false and shows one
  // information box carrying the database reason.
  EXPECT_FALSE(ff::InsereCST_CFOP(vConn.get(), "060", "5102, 6102"));
  EXPECT_EQ(Pares("060"), "5102,6102");  // the insert before the failure stays
  ASSERT_EQ(vBoxes->Boxes.size(), 1u);
  EXPECT_EQ(vBoxes->Boxes[0].Type, TMsgDlgType::mtInformation);
  EXPECT_EQ(vBoxes->Boxes[0].Text.rfind("Falha ao vincular CST ao CFOP.\rMotivo: ", 0), 0u);
  EXPECT_NE(vBoxes->Boxes[0].Text.find("PRIMARY"), std::string::npos) << vBoxes->Boxes[0].Text;
}

TEST_F(TFiscalBancoTest, AssociaCSTCFOPPerguntaConformeProdutoEQuantidade) {
  struct TCaso {
    std::string CodProd;
    int QtdeCFOP;
    std::string CFOP;
    std::string Linha;
  };
  // The question text depends on the product code and the count. An empty product gives the short
  // form, count 1 adds the product, count 2 switches to the plural, and count 0 moves the product
  // next to the CFOP.
  const std::vector<TCaso> vCasos = {
      {"", 1, "5405", "O CFOP 5405 não está vinculado ao CST 060."},
      {"123", 1, "5405", "O CFOP 5405 não está vinculado ao CST 060 do produto 123."},
      {"123", 2, "5405, 6404",
       "Os CFOPs do tipo de operação não estão vinculados ao CST 060 do produto 123."},
      {"123", 0, "5405", "O CFOP 5405 do produto 123 não está vinculado ao CST 060."},
  };
  for (const TCaso& c : vCasos) {
    SCOPED_TRACE(c.Linha);
    Executa("DELETE FROM CST_CFOP");
    TPresenterScope vBoxes;
    // Answering Yes makes the routine insert the pairs and then confirm with a second, information
    // box.
    vBoxes->Answers = {mbYes};
    EXPECT_TRUE(
        ff::AssociaCSTCFOP(vConn.get(), "060", c.CFOP, c.CodProd, c.QtdeCFOP, [] { return true; }));
    ASSERT_EQ(vBoxes->Boxes.size(), 2u);
    EXPECT_EQ(vBoxes->Boxes[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(vBoxes->Boxes[0].Text, c.Linha + "\rDeseja vincular os cadastros?");
    EXPECT_EQ(vBoxes->Boxes[1].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(vBoxes->Boxes[1].Text, "Cadastros vinculados.");
    // With two CFOPs in the list, both are linked.
    EXPECT_EQ(Pares("060"), c.CFOP == "5405" ? "5405" : "5405,6404");
  }
}

TEST_F(TFiscalBancoTest, AssociaCSTCFOPSemPermissaoOuComNaoSoAvisa) {
  for (const bool vPermitido : {false, true}) {
    SCOPED_TRACE(vPermitido);
    TPresenterScope vBoxes;
    // With permission false, only the warning box appears. With permission true, the question is
    // asked first and answered No, giving two boxes. Either way the callback is read exactly once
    // and nothing is stored.
    vBoxes->Answers = {mbNo};
    int vConsultas = 0;
    EXPECT_FALSE(ff::AssociaCSTCFOP(vConn.get(), "060", "5405", "", 1, [&] {
      ++vConsultas;
      return vPermitido;
    }));
    EXPECT_EQ(vConsultas, 1);
    ASSERT_EQ(vBoxes->Boxes.size(), vPermitido ? 2u : 1u);
    EXPECT_EQ(vBoxes->Boxes.back().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(vBoxes->Boxes.back().Text, cNaoVinculado);
    EXPECT_EQ(Pares("060"), "");
  }
}

TEST_F(TFiscalBancoTest, AssociaCSTCFOPQueNaoGravaAvisaNaoVinculados) {
  // The pair already exists, so the insert after the Yes answer fails.
  Executa("INSERT INTO CST_CFOP VALUES ('060', '5405')");
  TPresenterScope vBoxes;
  vBoxes->Answers = {mbYes};
  EXPECT_FALSE(ff::AssociaCSTCFOP(vConn.get(), "060", "5405", "", 1, [] { return true; }));
  ASSERT_EQ(vBoxes->Boxes.size(), 3u);  // question, insert failure, not linked
  EXPECT_EQ(vBoxes->Boxes[2].Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(vBoxes->Boxes[2].Text,
            "Cadastros não vinculados.\rPara vincular um CFOP a um CST acesse: \r'Cadastros > "
            "Produtos > Dados Tributários > CST'.");
}

TEST_F(TFiscalBancoTest, ValidaCSTCFOPSoPerguntaQuandoOParNaoExiste) {
  Executa("INSERT INTO CST_CFOP VALUES ('060', '5405')");
  TPresenterScope vBoxes;
  // For a pair already present, the routine answers true at once, without reading the permission
  // callback and without any dialog.
  EXPECT_TRUE(ff::ValidaCSTCFOP(vConn.get(), "060", "5405", "1", 1, [] {
    ADD_FAILURE() << "the session must not be read for a linked pair";
    return false;
  }));
  EXPECT_TRUE(vBoxes->Boxes.empty());

  vBoxes->Answers = {mbYes};
  // A missing pair goes through the association path, and the Yes answer stores it.
  EXPECT_TRUE(ff::ValidaCSTCFOP(vConn.get(), "060", "6404", "1", 1, [] { return true; }));
  EXPECT_EQ(Pares("060"), "5405,6404");
  // A null connection is refused even when permission would allow linking.
  EXPECT_FALSE(ff::ValidaCSTCFOP(nullptr, "060", "6404", "1", 1, [] { return true; }));
}

TEST_F(TFiscalBancoTest, VerificaInfParaNFeExigePortalEVersao) {
  struct TCaso {
    std::string Linha;  // VALUES of PARANFE, "" for no row
    bool Esperado;
  };
  // A row counts only when it belongs to the branch asked for and has both a non-empty portal and
  // a non-null version.
  const std::vector<TCaso> vCasos = {
      {"", false},
      {"'01', 1, 'SVRS', '4.00'", true},
      {"'01', 1, '', '4.00'", false},
      {"'01', 1, 'SVRS', NULL", false},
      {"'02', 1, 'SVRS', '4.00'", false},  // another branch's row
  };
  for (const TCaso& c : vCasos) {
    SCOPED_TRACE(c.Linha);
    Executa("DELETE FROM PARANFE");
    if (!c.Linha.empty()) Executa("INSERT INTO PARANFE VALUES (" + c.Linha + ")");
    EXPECT_EQ(CF::VerificaInfParaNFe(*vConn, "01"), c.Esperado);
  }
}

TEST_F(TFiscalBancoTest, TipoAmbienteDaFilial) {
  // TIPOAMBIENTE is the second value, as the UPDATE in the session tests shows. The row for '02'
  // leaves it NULL.
  Executa("INSERT INTO PARANFE VALUES ('01', 2, 'SVRS', '4.00')");
  Executa("INSERT INTO PARANFE VALUES ('02', NULL, 'SVRS', '4.00')");
  Executa("INSERT INTO PARANFE VALUES ('O''B', 1, 'SVRS', '4.00')");
  EXPECT_TRUE(ff::ParaNFeComCodEmpresa(*vConn));
  // Only a branch whose row has a non-null environment type counts. A branch with no row ('03')
  // gives false.
  EXPECT_TRUE(ff::TipoAmbienteDefinido(*vConn, "01"));
  EXPECT_FALSE(ff::TipoAmbienteDefinido(*vConn, "02"));
  EXPECT_FALSE(ff::TipoAmbienteDefinido(*vConn, "03"));
  // The branch code O'B is stored with the quote doubled in SQL, and the lookup must still find
  // it.
  EXPECT_TRUE(ff::TipoAmbienteDefinido(*vConn, "O'B"));  // the quote is doubled, not code
}

// A store database without PARANFE, then with one that lacks CODEMPRESA.
TEST(ParaNFe, SemTabelaOuSemCodEmpresaNaoEmite) {
  test::TTempDatabase vBanco;
  const auto vConexao = vBanco.Connect();
  // A missing table gives false rather than an exception.
  EXPECT_FALSE(ff::ParaNFeComCodEmpresa(*vConexao));
  vBanco.Execute("CREATE TABLE PARANFE (EMPRESA VARCHAR(10), TIPOAMBIENTE INTEGER)");
  // A PARANFE table without CODEMPRESA is also answered false.
  EXPECT_FALSE(ff::ParaNFeComCodEmpresa(*vConexao));
}

// This minimal captioned form lets the tests see whether a routine retitles it. The padded caption
// shows that the routine trims it before appending the suffix, so "  Vendas  " becomes the text of
// cTitulo.
class TFormulario : public TCaptioned {
 public:
  std::string Caption() const override { return vCaption; }
  void SetCaption(const std::string& pCaption) override { vCaption = pCaption; }
  std::string vCaption = "  Vendas  ";
};

const char* const cTitulo = "Vendas - EXISTE NF-E EM CONTINGÊNCIA QUE NÃO FOI TRANSMITIDA";

class TContingenciaTest : public TFiscalBancoTest {
 protected:
  void SetUp() override {
    TFiscalBancoTest::SetUp();
    // The clock is fixed at 10/03/2026 16:30. Invoice ages are counted in whole days from this
    // date.
    SetClock([] { return EncodeDateTime(2026, 3, 10, 16, 30, 0, 0); });
    Executa("INSERT INTO PARANFE VALUES ('01', 1, 'SVRS', '4.00')");
  }
  void TearDown() override {
    SetClock({});
    TFiscalBancoTest::TearDown();
  }
  // Each invoice is inserted with the same number and branch into COMPLNFE (status) and NFSAIDC
  // (emission date). In these tests status 'T' counts as pending and 'A' as transmitted.
  void Nota(int pNumero, const std::string& pStatus, const std::string& pEmissao) const {
    const std::string vNumero = std::to_string(pNumero);
    Executa("INSERT INTO COMPLNFE VALUES (" + vNumero + ", '01', '" + pStatus + "')");
    Executa("INSERT INTO NFSAIDC VALUES (" + vNumero + ", '01', '" + pEmissao + "')");
  }
};

TEST_F(TContingenciaTest, SemParametrosAvisaERetornaZero) {
  // With the portal blanked, the routine stops at the parameter check, even though a pending
  // invoice exists. It returns 0 and leaves the caption alone.
  Executa("UPDATE PARANFE SET PORTALFISCAL = ''");
  Nota(1, "T", "2026-03-01");
  TPresenterScope vBoxes;
  TFormulario vForm;
  EXPECT_EQ(ff::AvisaContingenciaEpec(*vConn, "01", vForm), 0);
  ASSERT_EQ(vBoxes->Boxes.size(), 1u);
  EXPECT_EQ(vBoxes->Boxes[0].Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(vBoxes->Boxes[0].Text,
            "Falta informação de parâmetro da nota fiscal eletrônica, portal fiscal e/ou versão "
            "de distribuição do XML.\rFavor entrar em contato com a QNV Informática.");
  EXPECT_EQ(vForm.vCaption, "  Vendas  ");
}

TEST_F(TContingenciaTest, NadaAFazerSemNotaAntigaEmContingencia) {
  // The routine does nothing in four cases: no invoice, a transmitted invoice, or a pending
  // invoice dated today or later. It returns 0, shows no box and keeps the caption.
  for (const char* vCaso : {"nenhuma", "transmitida", "hoje", "amanha"}) {
    SCOPED_TRACE(vCaso);
    Executa("DELETE FROM COMPLNFE");
    Executa("DELETE FROM NFSAIDC");
    const std::string c = vCaso;
    if (c == "transmitida") Nota(1, "A", "2026-03-01");
    if (c == "hoje") Nota(2, "T", "2026-03-10");
    if (c == "amanha") Nota(3, "T", "2026-03-11");
    TPresenterScope vBoxes;
    TFormulario vForm;
    EXPECT_EQ(ff::AvisaContingenciaEpec(*vConn, "01", vForm), 0);
    EXPECT_TRUE(vBoxes->Boxes.empty());
    EXPECT_EQ(vForm.vCaption, "  Vendas  ");
  }
}

TEST_F(TContingenciaTest, PerguntaOuAbreConformeIdadeEParametro) {
  const std::string vRecente =
      "Existe NF-e em contingência que não foi transmitida.\r\nDeseja abrir a rotina de "
      "transmissão de NF-e em contingência para realizar a transmissão?";
  const std::string vAntigaPergunta =
      "Existe NF-e em contingência que não foi transmitida há mais de 3 dias.\r\nDeseja abrir a "
      "rotina de transmissão de NF-e em contingência para realizar a transmissão?";
  const std::string vAntigaAbre =
      "Existe NF-e em contingência que não foi transmitida há mais de 3 dias.\r\nA rotina de "
      "transmissão de NF-e em contingência será aberta para realizar a transmissão.";
  struct TCaso {
    std::string Emissao;
    std::string Paradiv;  // CAMPOINTEGER, "" for no row
    TMsgDlgBtn Resposta;
    int Esperado;
    TMsgDlgType Tipo;
    std::string Texto;  // "" for no box
  };
  // Age is counted from 10/03. One or two days uses the recent question, where Yes returns 1 and
  // No returns 0. Three days (07/03) switches to the older-than-three-days text. With PARADIV 1
  // that text is a question. With 0 it is a warning that returns 2 whatever the answer. With no
  // PARADIV row there is no box and the result is 0, though the caption is still changed.
  const std::vector<TCaso> vCasos = {
      {"2026-03-09", "", mbYes, 1, TMsgDlgType::mtConfirmation, vRecente},
      {"2026-03-09", "", mbNo, 0, TMsgDlgType::mtConfirmation, vRecente},
      {"2026-03-08", "1", mbYes, 1, TMsgDlgType::mtConfirmation, vRecente},  // 2 days: recent
      {"2026-03-07", "1", mbYes, 1, TMsgDlgType::mtConfirmation, vAntigaPergunta},
      {"2026-03-07", "1", mbNo, 0, TMsgDlgType::mtConfirmation, vAntigaPergunta},
      {"2026-03-07", "0", mbNo, 2, TMsgDlgType::mtWarning, vAntigaAbre},
      {"2026-03-07", "", mbYes, 0, TMsgDlgType::mtWarning, ""},
  };
  for (const TCaso& c : vCasos) {
    SCOPED_TRACE(c.Emissao + " PARADIV=" + c.Paradiv + " resposta " + std::to_string(c.Resposta));
    Executa("DELETE FROM COMPLNFE");
    Executa("DELETE FROM NFSAIDC");
    Executa("DELETE FROM PARADIV");
    Nota(1, "T", c.Emissao);
    // The second invoice is always one day old. The 07/03 cases only get the old-invoice text if
    // the oldest pending invoice sets the age.
    Nota(2, "T", "2026-03-09");  // the oldest invoice decides
    if (!c.Paradiv.empty()) {
      Executa("INSERT INTO PARADIV VALUES ('TRANSMISSAONFECONTIGENCIA', " + c.Paradiv + ")");
    }
    TPresenterScope vBoxes;
    vBoxes->Answers = {c.Resposta};
    TFormulario vForm;
    EXPECT_EQ(ff::AvisaContingenciaEpec(*vConn, "01", vForm), c.Esperado);
    EXPECT_EQ(vForm.vCaption, cTitulo);
    if (c.Texto.empty()) {
      EXPECT_TRUE(vBoxes->Boxes.empty());
      continue;
    }
    ASSERT_EQ(vBoxes->Boxes.size(), 1u);
    EXPECT_EQ(vBoxes->Boxes[0].Type, c.Tipo);
    EXPECT_EQ(vBoxes->Boxes[0].Text, c.Texto);
    // A question box defaults to Yes and a warning defaults to OK.
    EXPECT_EQ(vBoxes->Boxes[0].Default, c.Tipo == TMsgDlgType::mtConfirmation ? mbYes : mbOK);
  }
}

}  // namespace
}  // namespace quenarde
