/*
 * Runs the register-opening DAO against the fixture's temporary database, which has every optional
 * column, with ABERTURACAIXA and FECHAMENTOCXAECFC emptied before each test. Abre inserts an
 * opening through the DAO and returns the ID it got. Fecha closes an opening with raw SQL,
 * bypassing the DAO. The tests then check which lookups treat a register as open, closed or
 * absent. Other tests cover how an ID of 0 from the generator is refused, how write failures are
 * worded, and that collections are written in order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "BibliotecaFixture.h"
#include <quenarde/db/DatabaseError.h>
#include <quenarde/domain/aberturacaixa/UAberturacaixaDao.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>

namespace quenarde {
namespace {

// Template argument false picks the full schema; the suite database is shared and only the listed
// tables are emptied per test.
class AberturacaixaDaoTest : public test::TBibliotecaTest<false> {
 protected:
  // Opens a register and answers the ID the database gave.
  int Abre(const std::string& pUsuario, TDateTime pData, const std::string& pHora,
           const std::string& pTurno = "1", int pCaixa = 1, int pEcf = 1,
           const std::string& pEmpresa = "01") {
    TAberturacaixa v;
    v.SetUsuario(pUsuario);
    v.SetDt_abertura(pData);
    v.SetHora_ab(pHora);
    v.SetCodturno(pTurno);
    v.SetIdcaixa(pCaixa);
    v.SetAberturaecf(pEcf);
    v.SetCodempresa(pEmpresa);
    // Fixed amount so reads can compare a known value; collection items in the last tests never
    // set it and read back as 0.00.
    v.SetValorlib(150.25);
    // A failed insert is only recorded; a throwing FInsere leaves the helper, which the ID-zero
    // test relies on.
    EXPECT_TRUE(Dao().FInsere(v));
    return v.ID();
  }
  void Fecha(int pId, const std::string& pHora = "18:00:00") {
    // The closing date is copied from the opening date. Passing pHora as "" stores an empty string
    // rather than NULL, which the checkout test needs.
    Executa("UPDATE ABERTURACAIXA SET DT_FECHA = DT_ABERTURA, HORA_FH = '" + pHora +
            "' WHERE ID = " + std::to_string(pId));
  }
  // A fresh DAO per call, always on vConn, so every call shares that connection's transaction.
  TAberturacaixaDao Dao() const { return TAberturacaixaDao(*vConn); }

  // Two consecutive days; vDia2 is the later one, so date ordering can be checked.
  const TDateTime vDia1 = EncodeDate(2024, 3, 4);
  const TDateTime vDia2 = EncodeDate(2024, 3, 5);
};

// Opens with shift "2", checkout 3 and the fiscal-printer flag 0, then reads it back by user,
// date, flag and checkout.
TEST_F(AberturacaixaDaoTest, InsereDevolveIdELeTodasAsColunas) {
  const int vId = Abre("ANA", vDia1, "08:00:00", "2", 3, 0);
  EXPECT_GT(vId, 0);
  const auto v = Dao().FRetorna("ANA", "", vDia1, 0, 3);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->ID(), vId);
  EXPECT_EQ(v->Hora_ab(), "08:00:00");
  EXPECT_EQ(v->Codturno(), "2");
  EXPECT_EQ(v->Idcaixa(), 3);
  EXPECT_DOUBLE_EQ(v->Valorlib(), 150.25);
  EXPECT_EQ(v->Dt_abertura(), vDia1);
  // An opening that was never closed reads back with a closing date of 0.
  EXPECT_EQ(v->Dt_fecha().Value, 0);
  // Same user and date but checkout 4, so the checkout filter alone makes the lookup fail.
  EXPECT_FALSE(Dao().FRetorna("ANA", "", vDia1, 0, 4));  // another checkout

  // The closing-values query fills the checkout but not the ID, which stays 0.
  const auto vFechamento = Dao().RetornaValoresFechamento("ANA", "2", vDia1, 0, 0);
  ASSERT_TRUE(vFechamento);
  EXPECT_EQ(vFechamento->ID(), 0);
  EXPECT_EQ(vFechamento->Idcaixa(), 3);
}

// An ID of 0 from the database must abort the insert with the DAO's wording, with no row left
// behind and no transaction left open.
TEST_F(AberturacaixaDaoTest, IdZeroDevolvidoPeloBancoEFalhaSemDeixarALinha) {
  // The trigger takes the generator's next value, here 0.
  Executa("SET GENERATOR G_ABERTURACAIXA TO -1");
  try {
    Abre("ANA", vDia1, "08:00:00");
    FAIL() << "sem erro";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(),
                 "Ocorreu um erro ao tentar inserir os dados da TAberturacaixaDao.\rMotivo: "
                 "Não foi possível retornar o ID da abertura de caixa.");
  }
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM ABERTURACAIXA"), "0");
  EXPECT_FALSE(vConn->InTransaction());

  // Inside the caller's transaction only the refused row is undone.
  Executa("SET GENERATOR G_ABERTURACAIXA TO 5");
  vConn->StartTransaction();
  EXPECT_EQ(Abre("BIA", vDia1, "08:00:00"), 6);
  // Changed through a second connection so vConn's open transaction is not touched.
  vDb->Connect()->ExecuteDirect("SET GENERATOR G_ABERTURACAIXA TO -1");
  EXPECT_THROW(Abre("CAU", vDia1, "08:00:00"), Exception);
  // The refused insert must not roll back or end the caller's transaction; after commit only BIA's
  // row exists.
  ASSERT_TRUE(vConn->InTransaction());
  vConn->Commit();
  EXPECT_EQ(Valor("SELECT LIST(USUARIO) FROM ABERTURACAIXA"), "BIA");
}

// Both openings are closed: with the fiscal-printer flag 1 the closed opening is not found, while
// with flag 0 a closed opening is still returned.
TEST_F(AberturacaixaDaoTest, FRetornaDeEcfSoAchaCaixaAberto) {
  Fecha(Abre("ANA", vDia1, "08:00:00", "1", 1, 1));
  Fecha(Abre("BIA", vDia1, "08:00:00", "1", 1, 0));
  EXPECT_FALSE(Dao().FRetorna("ANA", "", vDia1, 1, 0));
  EXPECT_TRUE(Dao().FRetorna("BIA", "", vDia1, 0, 0));
}

// RetornaCaixaAberto takes branch, user, flag, date and checkout; a default TDateTime and checkout
// 0 match any date and any checkout.
TEST_F(AberturacaixaDaoTest, CaixaAbertoPorDataCheckoutETurno) {
  Abre("ANA", vDia1, "08:00:00", "1", 2);
  const int vFechado = Abre("ANA", vDia2, "08:00:00", "1", 2);
  Fecha(vFechado);
  EXPECT_TRUE(Dao().RetornaCaixaAberto("01", "ANA", 1, TDateTime(), 0));  // any date
  EXPECT_TRUE(Dao().RetornaCaixaAberto("01", "ANA", 1, vDia1, 2));
  EXPECT_FALSE(Dao().RetornaCaixaAberto("01", "ANA", 1, vDia2, 0));
  EXPECT_FALSE(Dao().RetornaCaixaAberto("01", "ANA", 1, vDia1, 5));
  EXPECT_FALSE(Dao().RetornaCaixaAberto("02", "ANA", 1, TDateTime(), 0));
  // The shift question counts closed openings too.
  EXPECT_TRUE(Dao().RetornaCaixaAbertoTurno("01", "1", "ANA", vDia2, 1, 0));
  // Shift "2" was never opened that day, so the shift query is false even though it counts closed
  // openings.
  EXPECT_FALSE(Dao().RetornaCaixaAbertoTurno("01", "2", "ANA", vDia2, 1, 0));
  EXPECT_EQ(Dao().RetornaTurnoCaixaAberto("01", "ANA", 1, vDia1), "1");
  // No open register on vDia2 gives an empty shift code.
  EXPECT_EQ(Dao().RetornaTurnoCaixaAberto("01", "ANA", 1, vDia2), "");
}

// A NULL closing hour and an empty one both count as still open; checkout 10 never had an opening.
TEST_F(AberturacaixaDaoTest, CaixaAbertoPorCheckoutComHoraDeFechamentoNulaOuVazia) {
  Abre("ANA", vDia1, "08:00:00", "1", 7);  // HORA_FH NULL
  Fecha(Abre("BIA", vDia1, "08:00:00", "1", 8), "");
  Fecha(Abre("CAU", vDia1, "08:00:00", "1", 9));
  EXPECT_TRUE(Dao().RetornaCaixaAbertoPorCheckout(7));
  EXPECT_TRUE(Dao().RetornaCaixaAbertoPorCheckout(8));
  EXPECT_FALSE(Dao().RetornaCaixaAbertoPorCheckout(9));
  EXPECT_FALSE(Dao().RetornaCaixaAbertoPorCheckout(10));
}

// The attachment is removed from the server side. The DAO must let the database error through,
// still marked as a lost connection, and its message must end with the error class name.
TEST_F(AberturacaixaDaoTest, CaixaPorCheckoutComConexaoPerdidaContinuaErroDoBanco) {
  auto vVitima = vDb->Connect();
  MataConexao(*vVitima);
  try {
    TAberturacaixaDao(*vVitima).RetornaCaixaAbertoPorCheckout(7);
    FAIL() << "sem erro";
  } catch (const EFirebirdError& E) {
    EXPECT_TRUE(E.IsConnectionLost()) << E.what();
    const std::string vMensagem = E.what();
    // "\rEDatabaseError" is 15 characters, hence the substr.
    EXPECT_EQ(vMensagem.substr(vMensagem.size() - 15), "\rEDatabaseError") << vMensagem;
  }
}

// True only when the given date and hour are the user's latest opening in that branch; a user with
// no openings also gets true. The opening in branch "02" on the later day is ignored for branch
// "01".
TEST_F(AberturacaixaDaoTest, UltimaAberturaDoOperadorComparaDataEHora) {
  Abre("ANA", vDia1, "08:00:00");
  Abre("ANA", vDia1, "14:30:00");
  Abre("ANA", vDia2, "07:00:00", "1", 1, 1, "02");  // another branch
  EXPECT_TRUE(Dao().verificaUltimaAberturaOperador("ANA", "01", "14:30:00", vDia1));
  EXPECT_FALSE(Dao().verificaUltimaAberturaOperador("ANA", "01", "08:00:00", vDia1));
  EXPECT_TRUE(Dao().verificaUltimaAberturaOperador("BIA", "01", "08:00:00", vDia1));
}

// The second insert has the earlier date but the higher ID; the query must return it, so ordering
// is by ID.
TEST_F(AberturacaixaDaoTest, UltimoCaixaDoTurnoEOMaiorIdNaoAMaiorData) {
  const int vPrimeiro = Abre("ANA", vDia2, "08:00:00", "1");
  const int vSegundo = Abre("ANA", vDia1, "08:00:00", "1");
  Abre("ANA", vDia2, "09:00:00", "2");
  ASSERT_GT(vSegundo, vPrimeiro);
  const auto v = Dao().RetornaUltimoCaixaPorUsarioTurno("01", "1", "ANA");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->ID(), vSegundo);
  EXPECT_FALSE(Dao().RetornaUltimoCaixaPorUsarioTurno("01", "3", "ANA"));
}

// FUpdate without a closing date keeps DT_FECHA NULL. Setting date and hour closes the register.
// FDeleta removes by user, date, hour and a number, not by ID.
TEST_F(AberturacaixaDaoTest, AtualizaFechamentoEApagaPelaChaveNatural) {
  Abre("ANA", vDia1, "08:00:00");
  auto v = Dao().FRetorna("ANA", "", vDia1, 1, 0);
  ASSERT_TRUE(v);
  EXPECT_TRUE(Dao().ValidaAbertura(*v));
  v->SetValorlib(10);  // still open: no closing date
  EXPECT_TRUE(Dao().FUpdate(*v));
  EXPECT_EQ(Valor("SELECT DT_FECHA FROM ABERTURACAIXA"), "NULL");
  v->SetDt_fecha(vDia1);
  v->SetHora_fh("17:00:00");
  EXPECT_TRUE(Dao().FUpdate(*v));
  EXPECT_EQ(Valor("SELECT HORA_FH FROM ABERTURACAIXA"), "17:00:00");
  EXPECT_FALSE(Dao().RetornaCaixaAberto("01", "ANA", 1, vDia1, 0));
  EXPECT_TRUE(Dao().FDeleta("ANA", vDia1, "08:00:00", 1));
  EXPECT_FALSE(Dao().ValidaAbertura(*v));
}

// An update that leaves the closing fields empty must keep HORA_FH NULL, so every open-register
// query still sees the opening.
TEST_F(AberturacaixaDaoTest, CaixaAtualizadoSemFechamentoContinuaAbertoParaTodasAsConsultas) {
  Abre("ANA", vDia1, "08:00:00", "3", 4);
  auto v = Dao().FRetorna("ANA", "", vDia1, 1, 0);
  ASSERT_TRUE(v);
  v->SetValorlib(99.5);
  ASSERT_TRUE(Dao().FUpdate(*v));
  EXPECT_EQ(Valor("SELECT COALESCE(HORA_FH, 'NULL') FROM ABERTURACAIXA"), "NULL");
  EXPECT_TRUE(Dao().RetornaCaixaAberto("01", "ANA", 1, TDateTime(), 0));
  EXPECT_TRUE(Dao().RetornaCaixaAberto("01", "ANA", 1, vDia1, 4));
  EXPECT_EQ(Dao().RetornaTurnoCaixaAberto("01", "ANA", 1, vDia1), "3");
  EXPECT_TRUE(Dao().RetornaCaixaAbertoPorCheckout(4));
  EXPECT_TRUE(Dao().FRetorna("ANA", "", vDia1, 1, 4));
}

// Two shifts on checkouts 1 and 2. Each shift returns its own checkout, and asking for shift 2 on
// checkout 1 finds nothing.
TEST_F(AberturacaixaDaoTest, ValoresDeFechamentoDoTurnoPedido) {
  Abre("ANA", vDia1, "08:00:00", "1", 1, 1);
  Abre("ANA", vDia1, "14:00:00", "2", 2, 1);
  for (const auto& [vTurno, vCaixa] : {std::pair{"1", 1}, std::pair{"2", 2}}) {
    const auto v = Dao().RetornaValoresFechamento("ANA", vTurno, vDia1, 1, 0);
    ASSERT_TRUE(v) << vTurno;
    EXPECT_EQ(v->Codturno(), vTurno);
    EXPECT_EQ(v->Idcaixa(), vCaixa);
  }
  EXPECT_FALSE(Dao().RetornaValoresFechamento("ANA", "2", vDia1, 1, 1));  // shift 2 is on box 2
  EXPECT_TRUE(Dao().RetornaValoresFechamento("ANA", "2", vDia1, 1, 2));
}

// Both items are inserted with distinct ascending IDs. The update then writes the first item's
// closing hour and the second item's amount; the expected list is ordered by opening hour.
TEST_F(AberturacaixaDaoTest, ColecoesInseremEAtualizamEmOrdem) {
  TColAberturacaixa vCol;
  for (const char* vHora : {"08:00:00", "09:00:00"}) {
    auto v = std::make_unique<TAberturacaixa>();
    v->SetUsuario("ANA");
    v->SetDt_abertura(vDia1);
    v->SetHora_ab(vHora);
    v->SetCodempresa("01");
    v->SetAberturaecf(1);
    vCol.PAdiciona(std::move(v));
  }
  EXPECT_TRUE(Dao().FInsereColecao(vCol));
  EXPECT_GT(vCol.FRetorna(1)->ID(), vCol.FRetorna(0)->ID());  // each got its own ID
  vCol.FRetorna(0)->SetDt_fecha(vDia1);
  vCol.FRetorna(0)->SetHora_fh("12:00:00");
  vCol.FRetorna(1)->SetValorlib(7);
  EXPECT_TRUE(Dao().FUpdateColecao(vCol));
  EXPECT_EQ(Valor("SELECT LIST(COALESCE(HORA_FH, '-') || '/' || VALORLIB) FROM "
                  "(SELECT * FROM ABERTURACAIXA ORDER BY HORA_AB)"),
            "12:00:00/0.00,-/7.00");
}

// A never-connected TConnection makes each write throw. The message must start with the verb and
// DAO class and carry a non-empty reason.
TEST_F(AberturacaixaDaoTest, FalhasDeEscritaDizemOperacaoEClasse) {
  TConnection vFechada;
  const TAberturacaixaDao vDao(vFechada);
  TAberturacaixa v;
  const struct {
    const char* Verbo;
    std::function<void()> Operacao;
  } vCasos[] = {
      {"inserir", [&] { vDao.FInsere(v); }},
      {"atualizar", [&] { vDao.FUpdate(v); }},
      {"apagar", [&] { vDao.FDeleta("ANA", vDia1, "08:00:00", 1); }},
  };
  for (const auto& c : vCasos) {
    const std::string vPrefixo = std::string("Ocorreu um erro ao tentar ") + c.Verbo +
                                 " os dados da TAberturacaixaDao.\rMotivo: ";
    const std::string vErro = test::Erro(c.Operacao);
    EXPECT_EQ(vErro.rfind(vPrefixo, 0), 0u) << vErro;
    EXPECT_GT(vErro.size(), vPrefixo.size()) << vErro;
  }
}

// Only fiscal-printer openings are listed, so CAU is left out. BIA, on the earlier day, comes
// first and its ID is not read. The filter may name the joined FECHAMENTOCXAECFC; BIA has a
// closing row, so only ANA remains. No match yields a null result.
TEST_F(AberturacaixaDaoTest, CaixasAbertosDeEcfComFechamentoPorData) {
  Abre("ANA", vDia2, "08:00:00", "1", 1, 1);
  Abre("BIA", vDia1, "08:00:00", "1", 2, 1);
  Abre("CAU", vDia1, "08:00:00", "1", 3, 0);  // not a fiscal-printer register
  Executa(
      "INSERT INTO FECHAMENTOCXAECFC (CODEMPRESA, USUARIO, DATAMOVIMENTO, CODTURNO, CAIXA) "
      "VALUES ('01', 'BIA', '2024-03-04', '1', 2)");
  const auto vTodos = Dao().RetornaColecaoCaixasAbertos("");
  ASSERT_TRUE(vTodos);
  ASSERT_EQ(vTodos->Count(), 2);
  EXPECT_EQ(vTodos->FRetorna(0)->Usuario(), "BIA");
  EXPECT_EQ(vTodos->FRetorna(0)->ID(), 0);
  EXPECT_EQ(vTodos->FRetorna(1)->Usuario(), "ANA");
  const auto vSemFechamento = Dao().RetornaColecaoCaixasAbertos("FECHAMENTOCXAECFC.CAIXA IS NULL");
  ASSERT_TRUE(vSemFechamento);
  EXPECT_EQ(vSemFechamento->Count(), 1);
  EXPECT_FALSE(Dao().RetornaColecaoCaixasAbertos("ABERTURACAIXA.USUARIO = 'ZE'"));
}

}  // namespace
}  // namespace quenarde
