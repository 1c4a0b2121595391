/*
 * Checks two date routines against a temporary database that the whole suite shares.
 * RetornaDataUtil moves a date forward past weekends and the holidays stored in FERIADOS.
 * DataCorrenteSrvDados reads the current date from the database server. The database is built once
 * in SetUpTestSuite and released in TearDownTestSuite, while SetUp opens a fresh connection for
 * each test, so a test that closes its connection does not affect the next one.
 */
#include <gtest/gtest.h>

#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/util/UClassFuncoes.h>

namespace quenarde {
namespace {

using CF = UClassFuncoes::TFuncoes;

class DataServidorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    vBanco = std::make_unique<test::TTempDatabase>();
    // Holidays are stored as day/month with no year, so the Christmas row also covers the 2027
    // case.
    vBanco->Execute("INSERT INTO FERIADOS (DATA, DESCRICAO) VALUES ('25/12', 'Natal')");
    // The two holidays fall on consecutive days. Saturday 31/08/2024 must therefore skip Sunday,
    // Monday 2 and Tuesday 3 to reach Wednesday 4.
    vBanco->Execute("INSERT INTO FERIADOS (DATA, DESCRICAO) VALUES ('02/09', 'Feriado local')");
    vBanco->Execute("INSERT INTO FERIADOS (DATA, DESCRICAO) VALUES ('03/09', 'Feriado local')");
  }
  static void TearDownTestSuite() { vBanco.reset(); }
  void SetUp() override { vConexao = vBanco->Connect(); }

  static std::unique_ptr<test::TTempDatabase> vBanco;
  std::unique_ptr<TConnection> vConexao;
};
// A static data member needs this out-of-class definition.
std::unique_ptr<test::TTempDatabase> DataServidorTest::vBanco;

TEST_F(DataServidorTest, RetornaDataUtilPulaFinsDeSemanaEFeriados) {
  struct TCaso {
    TDateTime Data;
    TDateTime Esperada;
  };
  const TCaso cCasos[] = {
      {EncodeDate(2024, 3, 14), EncodeDate(2024, 3, 14)},    // Thursday
      {EncodeDate(2024, 3, 16), EncodeDate(2024, 3, 18)},    // Saturday -> Monday
      {EncodeDate(2024, 8, 31), EncodeDate(2024, 9, 4)},     // Saturday before two holidays
      {EncodeDate(2024, 12, 25), EncodeDate(2024, 12, 26)},  // Christmas, a Wednesday
      {EncodeDate(2027, 12, 25), EncodeDate(2027, 12, 27)},  // Christmas on a Saturday
  };
  for (const TCaso& c : cCasos) {
    // Streaming the input date names the failing case, since one loop checks them all.
    EXPECT_EQ(CF::RetornaDataUtil(c.Data, *vConexao), c.Esperada) << DateToStr(c.Data);
  }
}

TEST_F(DataServidorTest, RetornaDataUtilMantemAHora) {
  // Only the day moves: the 10:30 time part must survive the skip from Saturday to Monday.
  const TDateTime vSabado = EncodeDateTime(2024, 3, 16, 10, 30, 0, 0);
  EXPECT_EQ(CF::RetornaDataUtil(vSabado, *vConexao), EncodeDateTime(2024, 3, 18, 10, 30, 0, 0));
}

TEST_F(DataServidorTest, DataCorrenteDoServidor) {
  // Reading the local clock before and after the call covers a run that crosses midnight, so
  // either date is accepted.
  const std::string vAntes = FormatDateTime("dd/mm/yyyy", SystemNow());
  const std::string vData = CF::DataCorrenteSrvDados(*vConexao);
  const std::string vDepois = FormatDateTime("dd/mm/yyyy", SystemNow());
  EXPECT_TRUE(vData == vAntes || vData == vDepois) << vData;
}

TEST_F(DataServidorTest, DataCorrenteSemConexaoFalhaComContexto) {
  // A closed connection forces the query to fail. The message must start with the context line,
  // and the part after the last '\r' must be the exception class name.
  vConexao->Close();
  try {
    CF::DataCorrenteSrvDados(*vConexao);
    FAIL() << "no error";
  } catch (const Exception& E) {
    const std::string vTexto = E.Message();
    EXPECT_EQ(vTexto.rfind("Não foi possível buscar a data do servidor de Dados.\r", 0), 0u)
        << vTexto;
    EXPECT_EQ(vTexto.substr(vTexto.rfind('\r') + 1), "EDatabaseError") << vTexto;
  }
}

}  // namespace
}  // namespace quenarde
