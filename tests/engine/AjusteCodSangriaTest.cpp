/*
 * Checks how a queue pass adjusts CODSANGRIA in queued SANGRIA and ESPELHOSANGRIA statements: a
 * code longer than the column is cut from the left, a shorter one gets leading zeros, and each
 * adjustment writes one log line. The fixture registers pair 01/CX1; LarguraColuna recreates the
 * column in both tables, InsereSangria queues a parameterized insert, and Passagem runs one pass.
 * Delete statements are also rewritten, and a table name or statement in lower case is left as it
 * is.
 */
#include "engine/EngineFixture.h"

namespace quenarde::test {
namespace {

class AjusteCodSangriaTest : public EngineTest {
 protected:
  AjusteCodSangriaTest() { Par("01", "CX1"); }
  // Dropping and re-adding the column discards every stored code in both tables before the new
  // width takes effect.
  void LarguraColuna(int pLargura) {
    for (const char* vTabela : {"SANGRIA", "ESPELHOSANGRIA"}) {
      Executa(std::string("ALTER TABLE ") + vTabela + " DROP CODSANGRIA");
      Executa(std::string("ALTER TABLE ") + vTabela + " ADD CODSANGRIA VARCHAR(" +
              std::to_string(pLargura) + ")");
    }
  }
  // Enfileira receives the table name as given, so the lower-case case reaches the queue as
  // "sangria".
  void InsereSangria(const std::string& pTabela, const std::string& pCodigo) {
    Enfileira(pTabela,
              "INSERT INTO " + Trim(pTabela) + " (CODSANGRIA, USUARIO) VALUES (:CODSANGRIA, 'ADM')",
              {{"CODSANGRIA", "S", pCodigo}});
  }
};

TEST_F(AjusteCodSangriaTest, ParametroAjustadoALarguraDaColuna) {
  struct TCaso {
    int Largura;
    std::string Tabela;
    std::string Codigo;
    std::string Gravado;
    std::string Log;  // "" = no adjustment line
  };
  const std::vector<TCaso> vCasos = {
      {5, "SANGRIA", "000ABCDE", "ABCDE",
       "Ajuste CodSangria: De 000ABCDE para ABCDEquando xTamCodSangriaBanco < xTamCodSangriaJSON"},
      {8, "ESPELHOSANGRIA", "ABCDE", "000ABCDE",
       "Ajuste CodSangria: De ABCDE para 000ABCDEquando xTamCodSangriaBanco > xTamCodSangriaJSON"},
      {8, "SANGRIA", "000ABCDE", "000ABCDE", ""},
      {8, "sangria", "ABCDE", "ABCDE", ""},  // table name in lower case: not adjusted
      {10, "SANGRIA", "ABC", "00000ABC",
       "Ajuste CodSangria: De ABC para 00000ABCquando xTamCodSangriaBanco > xTamCodSangriaJSON"},
  };
  for (const TCaso& vCaso : vCasos) {
    LarguraColuna(vCaso.Largura);
    InsereSangria(vCaso.Tabela, vCaso.Codigo);
    Passagem();
    EXPECT_EQ(Valor("SELECT CODSANGRIA FROM " + UpperCase(vCaso.Tabela)), vCaso.Gravado)
        << vCaso.Codigo << " em " << vCaso.Largura;
    if (!vCaso.Log.empty()) {
      EXPECT_EQ(Ocorrencias(vCaso.Log), 1) << vCaso.Log;
    }
    // Clears the table so the next case's SELECT reads a single row.
    Executa("DELETE FROM " + UpperCase(vCaso.Tabela));
  }
}

// The log reports the "<" case with the code unchanged, ABC to ABC.
TEST_F(AjusteCodSangriaTest, CodigoCurtoDemaisParaAColunaFicaInteiroMasEReportado) {
  // Width 2 cannot hold ABC: the code stays whole, the row fails on the column.
  Executa("ALTER TABLE SANGRIA DROP CODSANGRIA");
  Executa("ALTER TABLE SANGRIA ADD CODSANGRIA VARCHAR(2)");
  InsereSangria("SANGRIA", "ABC");
  Passagem();
  EXPECT_EQ(Ocorrencias("Ajuste CodSangria: De ABC para ABCquando xTamCodSangriaBanco < "
                        "xTamCodSangriaJSON"),
            1);
}

TEST_F(AjusteCodSangriaTest, ExclusaoReescritaComCodigoAjustadoEUsuario) {
  LarguraColuna(5);
  Executa("INSERT INTO SANGRIA (CODSANGRIA, USUARIO, MOTIVO) VALUES ('ABCDE', 'ADM', 'm')");
  Executa("INSERT INTO SANGRIA (CODSANGRIA, USUARIO, MOTIVO) VALUES ('ABCDE', 'OUTRO', 'm')");
  // Only ADM's row goes, although neither row has MOTIVO 'zzz': the rewritten delete keeps the
  // adjusted code ABCDE and the user, and the MOTIVO condition no longer applies.
  const int vId = Enfileira(
      "SANGRIA",
      "DELETE FROM SANGRIA WHERE CODSANGRIA = '000ABCDE' AND USUARIO = 'ADM' AND MOTIVO = 'zzz'");
  Passagem();
  EXPECT_EQ(Status(vId), 1);
  EXPECT_EQ(Valor("SELECT LIST(USUARIO) FROM SANGRIA"), "OUTRO");
}

TEST_F(AjusteCodSangriaTest, ExclusaoComMarcadorEmMinusculasNaoEAjustada) {
  LarguraColuna(5);
  Executa("INSERT INTO SANGRIA (CODSANGRIA, USUARIO) VALUES ('ABCDE', 'ADM')");
  Enfileira("SANGRIA", "delete from sangria where codsangria = '000ABCDE' and usuario = 'ADM'");
  Passagem();
  // Without an adjustment, the delete looks for '000ABCDE' in a width-5 column and the row
  // remains.
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM SANGRIA"), 1);
}

TEST_F(AjusteCodSangriaTest, ExclusaoDeEspelhoLeLarguraDeSangria) {
  Executa("ALTER TABLE SANGRIA DROP CODSANGRIA");
  Executa("ALTER TABLE SANGRIA ADD CODSANGRIA VARCHAR(5)");
  Executa("INSERT INTO ESPELHOSANGRIA (CODSANGRIA, USUARIO) VALUES ('ABCDE', 'ADM')");
  // The ESPELHOSANGRIA column keeps its original width; the code is cut to SANGRIA's width 5, from
  // 12ABCDE to ABCDE, and the row is deleted.
  Enfileira("ESPELHOSANGRIA",
            "DELETE FROM ESPELHOSANGRIA WHERE CODSANGRIA = '12ABCDE' AND USUARIO = 'ADM'");
  Passagem();
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM ESPELHOSANGRIA"), 0);
}

}  // namespace
}  // namespace quenarde::test
