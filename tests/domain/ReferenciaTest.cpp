/*
 * Tests the reference-data DAOs for states, cities, special regimes and CST/CFOP pairs against the
 * suite's database, along with the collection class they share. Fixtures seed rows with raw SQL
 * (CidadesTest) or build entities (RegimeEspecialTest::Regime). The <true> fixture is used where
 * optional columns are absent. Most tests are table-driven: each row gives an input and the
 * expected result, which is printed on failure. The last tests check that each DAO's delete
 * failure has the same shape: verb, class, then reason.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BibliotecaFixture.h"
#include <quenarde/db/DatabaseError.h>
#include <quenarde/domain/filiais/UFiliaisDao.h>
#include <quenarde/domain/referencia/UCidadesDao.h>
#include <quenarde/domain/referencia/UCst_cfopDao.h>
#include <quenarde/domain/referencia/UEstadosDao.h>
#include <quenarde/domain/referencia/URegimeEspecialDao.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/FormatSettings.h>

namespace quenarde {
namespace {

using ReferenciaTest = test::TBibliotecaTest<false>;
using ReferenciaSemOpcionaisTest = test::TBibliotecaTest<true>;

TEST(EstadosTest, CodigoEhOCodigoIbgeDaSiglaEmMaiusculas) {
  // Only an exact, known two-letter abbreviation maps to a number, in either case. Unknown, empty,
  // one- or three-letter and space-padded text give 0.
  const struct {
    const char* Sigla;
    int Codigo;
  } vCasos[] = {{"SP", 35}, {"sp", 35}, {"Rs", 43}, {"RO", 11}, {"DF", 53}, {"MS", 50},
                {"XX", 0},  {"", 0},    {"S", 0},   {"SPP", 0}, {" SP", 0}};
  for (const auto& vCaso : vCasos) {
    TEstados vEstado;
    vEstado.SetEstado(vCaso.Sigla);
    EXPECT_EQ(vEstado.Codigo(), vCaso.Codigo) << "\"" << vCaso.Sigla << "\"";
  }
}

TEST(ColecaoTest, IndiceForaDaListaELevadaAoChamador) {
  TColEstados vColecao;
  auto vEstado = std::make_unique<TEstados>();
  vEstado->SetEstado("SP");
  vColecao.PAdiciona(std::move(vEstado));
  // Index 1 is past the single entry and -1 is before it. Both raise ERangeError instead of
  // returning null.
  EXPECT_THROW(vColecao.FRetorna(1), ERangeError);
  EXPECT_THROW(vColecao.FRetorna(-1), ERangeError);
  // A null entity is refused.
  EXPECT_THROW(vColecao.PAdiciona(nullptr), EArgumentException);
  // An entity handed over outlives its collection.
  std::unique_ptr<TEstados> vLevado = vColecao.Extrai(0);
  EXPECT_EQ(vColecao.Count(), 0);
  EXPECT_EQ(vLevado->Estado(), "SP");
}

TEST_F(ReferenciaTest, EstadosLeitoresDevolvemNuloEmTabelaVazia) {
  const TEstadosDao vDao(*vConn);
  // An empty table gives null from both readers.
  EXPECT_EQ(vDao.FRetornaColecao(), nullptr);
  EXPECT_EQ(vDao.FRetorna("SP"), nullptr);
}

TEST_F(ReferenciaTest, EstadosGravamELeemTodasAsColunas) {
  const TEstadosDao vDao(*vConn);
  TEstados vSP;
  vSP.SetEstado("SP");
  vSP.SetAliqicm(18);
  vSP.SetAliqICMSST(12.5);
  vSP.SetBaseICMSST(30);
  vSP.SetMVA(40.25);
  vSP.SetUsaCnvIcms5291(1);
  vSP.SetDescBaseICMSST(true);
  ASSERT_TRUE(vDao.FInsere(vSP));
  // The flag set to true is stored as 1, and the one left unset as 0.
  EXPECT_EQ(Valor("SELECT DESCBASEICMSST || '/' || DESCABATEICMS FROM ESTADOS"), "1/0");

  auto vLido = vDao.FRetorna("SP");
  ASSERT_NE(vLido, nullptr);
  EXPECT_DOUBLE_EQ(vLido->Aliqicm(), 18);
  EXPECT_DOUBLE_EQ(vLido->AliqICMSST(), 12.5);
  EXPECT_DOUBLE_EQ(vLido->BaseICMSST(), 30);
  EXPECT_DOUBLE_EQ(vLido->MVA(), 40.25);
  EXPECT_EQ(vLido->UsaCnvIcms5291(), 1);
  EXPECT_TRUE(vLido->DescBaseICMSST());
  EXPECT_FALSE(vLido->DescAbateICMS());

  // The update writes from the same object, so only MVA and the flag change.
  vSP.SetMVA(10);
  vSP.SetDescBaseICMSST(false);
  ASSERT_TRUE(vDao.FUpdate(vSP));
  EXPECT_DOUBLE_EQ(vDao.FRetorna("SP")->MVA(), 10);
  EXPECT_FALSE(vDao.FRetorna("SP")->DescBaseICMSST());

  // Writes of this DAO answer true once run, even when no row matched.
  EXPECT_TRUE(vDao.FDeleta("RJ"));
  EXPECT_TRUE(vDao.FDeleta("SP"));
  EXPECT_EQ(vDao.FRetorna("SP"), nullptr);
}

TEST_F(ReferenciaTest, EstadosFlagSoEhVerdadeiraComExatamenteUm) {
  // Only a value of exactly 1 reads as true. RS, with 2 and NULL, reads false for both flags,
  // while SC, with 1 and 1, reads true for both.
  Executa("INSERT INTO ESTADOS (ESTADO, DESCBASEICMSST, DESCABATEICMS) VALUES ('RS', 2, NULL)");
  Executa("INSERT INTO ESTADOS (ESTADO, DESCBASEICMSST, DESCABATEICMS) VALUES ('SC', 1, 1)");
  auto vColecao = TEstadosDao(*vConn).FRetornaColecao();
  ASSERT_NE(vColecao, nullptr);
  ASSERT_EQ(vColecao->Count(), 2);
  for (int i = 0; i < vColecao->Count(); ++i) {
    const TEstados& vEstado = *vColecao->FRetorna(i);
    const bool vEsperado = vEstado.Estado() == "SC";
    EXPECT_EQ(vEstado.DescBaseICMSST(), vEsperado) << vEstado.Estado();
    EXPECT_EQ(vEstado.DescAbateICMS(), vEsperado) << vEstado.Estado();
  }
}

TEST_F(ReferenciaSemOpcionaisTest, EstadosFRetornaDispensaAsColunasOpcionais) {
  Executa("INSERT INTO ESTADOS (ESTADO, ALIQICM) VALUES ('MG', 18)");
  const TEstadosDao vDao(*vConn);
  // The single reader tolerates the missing optional columns, giving 0 and false for them.
  auto vMG = vDao.FRetorna("MG");
  ASSERT_NE(vMG, nullptr);
  EXPECT_DOUBLE_EQ(vMG->Aliqicm(), 18);
  EXPECT_EQ(vMG->UsaCnvIcms5291(), 0);
  EXPECT_FALSE(vMG->DescBaseICMSST());
  // The collection reader requires them.
  EXPECT_THROW(vDao.FRetornaColecao(), EDatabaseError);
}

class CidadesTest : public ReferenciaTest {
 protected:
  void SetUp() override {
    ReferenciaTest::SetUp();
    // Columns go in table order: code, name, state, municipality code, Codsiafi, then the two
    // rates. Campinas has an empty municipality code, and Rio a NULL Codsiafi.
    Executa(
        "INSERT INTO CIDADES VALUES ('3550308', 'São Paulo', 'SP', '3550308', '7107', 1.5, 2.25)");
    Executa("INSERT INTO CIDADES VALUES ('3509502', 'Campinas', 'SP', '', '6291', 0, 0)");
    Executa(
        "INSERT INTO CIDADES VALUES ('3304557', 'Rio de Janeiro', 'RJ', '3304557', NULL, 0, 0)");
  }
  static std::string Codigos(const TColCidades* pColecao) {
    if (!pColecao) return "<nulo>";
    std::string vCodigos;
    for (int i = 0; i < pColecao->Count(); ++i) {
      vCodigos += (i ? "," : "") + pColecao->FRetorna(i)->Codcidade();
    }
    return vCodigos;
  }
};

TEST_F(CidadesTest, CondicaoGanhaWhereSoQuandoNaoTem) {
  const TCidadesDao vDao(*vConn);
  // The condition gets a WHERE prefix only when it lacks one, and that check ignores case.
  EXPECT_EQ(Codigos(vDao.FRetornaColecao("Estado = 'RJ'").get()), "3304557");
  EXPECT_EQ(Codigos(vDao.FRetornaColecao("where Estado = 'RJ'").get()), "3304557");
  EXPECT_EQ(Codigos(vDao.FRetornaColecao("WhErE Cidade = 'Campinas'").get()), "3509502");
  EXPECT_EQ(Codigos(vDao.FRetornaColecao("Estado = 'AM'").get()), "<nulo>");
  EXPECT_EQ(vDao.FRetornaColecao()->Count(), 3);
}

TEST_F(CidadesTest, AliquotasVemCadaUmaDaSuaColuna) {
  const TCidadesDao vDao(*vConn);
  auto vColecao = vDao.FRetornaColecao("Codcidade = '3550308'");
  ASSERT_NE(vColecao, nullptr);
  const TCidades& vSP = *vColecao->FRetorna(0);
  EXPECT_EQ(vSP.Cidade(), "São Paulo");
  EXPECT_EQ(vSP.Codsiafi(), "7107");
  // Each rate must come from its own column, since 1.5 and 2.25 would swap if the readers mixed
  // them up.
  EXPECT_DOUBLE_EQ(vSP.AliqIRRF(), 1.5);
  EXPECT_DOUBLE_EQ(vSP.AliqIRRFProd(), 2.25);
  auto vUma = vDao.FRetorna("3550308");
  ASSERT_NE(vUma, nullptr);
  EXPECT_DOUBLE_EQ(vUma->AliqIRRFProd(), 2.25);
  // FRetorna2 looks a city up by its municipality code.
  auto vPorMunicipio = vDao.FRetorna2("3304557");
  ASSERT_NE(vPorMunicipio, nullptr);
  EXPECT_EQ(vPorMunicipio->Cidade(), "Rio de Janeiro");
  // An unknown municipality code gives null.
  EXPECT_EQ(vDao.FRetorna2("0000000"), nullptr);
}

TEST_F(CidadesTest, CidadesDeUmEstadoETodasOrdenadas) {
  const TCidadesDao vDao(*vConn);
  // With false, both SP cities come back: 3550308 and 3509502 joined by a comma make 15
  // characters. With true, Campinas, whose municipality code is empty, is left out.
  EXPECT_EQ(Codigos(vDao.RetornaColecao("SP", false).get()).size(), 15u);
  EXPECT_EQ(Codigos(vDao.RetornaColecao("SP", true).get()), "3550308");
  EXPECT_EQ(Codigos(vDao.RetornaColecao("AM", false).get()), "<nulo>");
  // By state, then name, then code.
  EXPECT_EQ(Codigos(vDao.RetornaTodasCidades().get()), "3304557,3509502,3550308");
}

TEST_F(CidadesTest, InsercaoQueFalhaDizOQueEOMotivo) {
  const TCidadesDao vDao(*vConn);
  TCidades vRepetida;
  vRepetida.SetCodcidade("3550308");
  try {
    // This code already exists from SetUp.
    vDao.FInsere(vRepetida);
    FAIL() << "a chave repetida foi aceita";
  } catch (const Exception& E) {
    const std::string vInicio =
        "Ocorreu um erro ao tentar inserir os dados da TCidadesDao.\rMotivo: ";
    EXPECT_EQ(std::string(E.what()).substr(0, vInicio.size()), vInicio);
    // The database's own text follows the DAO's prefix.
    EXPECT_NE(std::string(E.what()).find("violation of PRIMARY or UNIQUE KEY"), std::string::npos)
        << E.what();
    // The database's error keeps its class (and codes) under the DAO's message.
    EXPECT_STREQ(E.ClassName(), "EDatabaseError");
  }
  // Update and delete carry their own verbs.
  TCidades vLonga = vRepetida;
  // A three-letter state makes the update fail, and the error carries the update verb.
  vLonga.SetEstado("SPX");
  try {
    vDao.FUpdate(vLonga);
    FAIL() << "o estado de três letras foi aceito";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()).rfind("Ocorreu um erro ao tentar atualizar os dados da "
                                          "TCidadesDao.\rMotivo: ",
                                          0),
              0u)
        << E.what();
  }
}

TEST_F(CidadesTest, AtualizaEApaga) {
  const TCidadesDao vDao(*vConn);
  auto vCampinas = vDao.FRetorna("3509502");
  ASSERT_NE(vCampinas, nullptr);
  vCampinas->SetCodmunicipio("3509502");
  vCampinas->SetAliqIRRF(3);
  TColCidades vColecao;
  vColecao.PAdiciona(std::move(vCampinas));
  // The update is written through a one-entry collection.
  EXPECT_TRUE(vDao.FUpdateColecao(vColecao));
  EXPECT_EQ(
      Valor("SELECT CODMUNICIPIO || '/' || ALIQIRRF FROM CIDADES WHERE CODCIDADE = '3509502'"),
      "3509502/3.0000");
  EXPECT_TRUE(vDao.FDeleta("3509502"));
  EXPECT_EQ(vDao.FRetorna("3509502"), nullptr);
}

TEST_F(ReferenciaSemOpcionaisTest, CidadeSemColunasDeAliquotas) {
  // Five values fill a table that has no rate columns.
  Executa("INSERT INTO CIDADES VALUES ('4314902', 'Porto Alegre', 'RS', '4314902', '8801')");
  const TCidadesDao vDao(*vConn);
  auto vPOA = vDao.FRetorna("4314902");
  ASSERT_NE(vPOA, nullptr);
  EXPECT_EQ(vPOA->Cidade(), "Porto Alegre");
  EXPECT_DOUBLE_EQ(vPOA->AliqIRRF(), 0);
  EXPECT_DOUBLE_EQ(vPOA->AliqIRRFProd(), 0);
  // RetornaTodasCidades requires them and reports the error with its class.
  try {
    vDao.RetornaTodasCidades();
    FAIL() << "sem as colunas de alíquota";
  } catch (const Exception& E) {
    const std::string vTexto = E.what();
    // The message names the missing column.
    EXPECT_NE(vTexto.find("AliqIRRF"), std::string::npos) << vTexto;
    EXPECT_EQ(vTexto.substr(vTexto.size() - 15), "\rEDatabaseError");
  }
}

class RegimeEspecialTest : public ReferenciaTest {
 protected:
  static TRegimeEspecial Regime(int pId, const std::string& pEmpresa, int pTipo, TDateTime pInicio,
                                TDateTime pFim) {
    TRegimeEspecial vRegime;
    vRegime.SetId(pId);
    vRegime.SetCodEmpresa(pEmpresa);
    // Code and description derive from the id: id 2 gives RE2 and "Regime 2".
    vRegime.SetCodRegimeEspecial("RE" + std::to_string(pId));
    vRegime.SetDescricao("Regime " + std::to_string(pId));
    vRegime.SetTipo(pTipo);
    vRegime.SetPeriodoInicial(pInicio);
    vRegime.SetPeriodoFinal(pFim);
    return vRegime;
  }
};

TEST_F(RegimeEspecialTest, TipoUmDaEmpresaValidoNaDataComAsDuasPontasIncluidas) {
  const TRegimeEspecialDao vDao(*vConn);
  // The time of day is dropped on writing.
  ASSERT_TRUE(vDao.FInsere(
      Regime(1, "01", 1, EncodeDateTime(2024, 3, 5, 14, 30, 0, 0), EncodeDate(2024, 3, 10))));
  // Regime 2 covers every tested date but is type 2, and regime 3 belongs to company 02. Neither
  // may be returned for 01.
  ASSERT_TRUE(vDao.FInsere(Regime(2, "01", 2, EncodeDate(2020, 1, 1), EncodeDate(2030, 1, 1))));
  ASSERT_TRUE(vDao.FInsere(Regime(3, "02", 1, EncodeDate(2020, 1, 1), EncodeDate(2030, 1, 1))));
  // Dates are day-first, separated by / or ., and may be padded with spaces. Blank or empty text
  // also finds regime 1. Both ends of 5–10 March count.
  const struct {
    const char* Data;
    int Id;  // 0: none
  } vCasos[] = {{"04/03/2024", 0}, {"05/03/2024", 1},   {"10/03/2024", 1},
                {"11/03/2024", 0}, {"05.03.2024", 1},   {"  ", 1},
                {"", 1},           {" 07/03/2024 ", 1}, {"01/01/2025", 0}};
  for (const auto& vCaso : vCasos) {
    auto vRegime = vDao.FRetornaCodEmpresa("01", vCaso.Data);
    EXPECT_EQ(vRegime ? vRegime->Id() : 0, vCaso.Id) << "\"" << vCaso.Data << "\"";
  }
  auto vLido = vDao.FRetorna(1);
  ASSERT_NE(vLido, nullptr);
  // Reads back as midnight of 5 March.
  EXPECT_EQ(vLido->PeriodoInicial(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(vLido->CodRegimeEspecial(), "RE1");
  // A company with no regime gives null.
  EXPECT_EQ(vDao.FRetornaCodEmpresa("03", ""), nullptr);
}

TEST_F(RegimeEspecialTest, DataDeEmissaoLidaComoOLiteralLiaSemAsConfiguracoesDoUsuario) {
  const TRegimeEspecialDao vDao(*vConn);
  ASSERT_TRUE(vDao.FInsere(Regime(1, "01", 1, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 10))));
  // A month-first setting of the process must not turn 05/03 into 3 May.
  struct TMesPrimeiro {
    TFormatSettings vAntes = FormatSettings();
    TMesPrimeiro() {
      // Switches the process to month-first dates. The destructor restores the saved settings even
      // when an assertion leaves the test early.
      FormatSettings().ShortDateFormat = "mm/dd/yyyy";
      FormatSettings().DateSeparator = '/';
    }
    ~TMesPrimeiro() { FormatSettings() = vAntes; }
  } vMesPrimeiro;
  // Every day-first form, ISO and the month-name form find the 1–10 March regime. "03/05/2024" is
  // read as 3 May, which lies outside it, so nothing is found.
  const struct {
    const char* Data;
    int Id;
  } vCasos[] = {{"05/03/2024", 1}, {"05.03.2024", 1}, {"2024-03-05", 1},
                {"03/05/2024", 0}, {"5/3/2024", 1},   {"05-MAR-2024", 1}};
  for (const auto& vCaso : vCasos) {
    std::unique_ptr<TRegimeEspecial> vRegime;
    ASSERT_NO_THROW(vRegime = vDao.FRetornaCodEmpresa("01", vCaso.Data)) << vCaso.Data;
    EXPECT_EQ(vRegime ? vRegime->Id() : 0, vCaso.Id) << vCaso.Data;
  }
}

TEST_F(RegimeEspecialTest, DataQueNaoEhDataNaoEntraNoComando) {
  const TRegimeEspecialDao vDao(*vConn);
  ASSERT_TRUE(vDao.FInsere(Regime(1, "01", 1, EncodeDate(2024, 3, 5), EncodeDate(2024, 3, 10))));
  // A text with a quote and extra SQL, a word, and 31 February are all rejected with
  // EConvertError.
  for (const char* vTexto : {"05/03/2024') OR (1=1", "ontem", "31/02/2024"}) {
    EXPECT_THROW(vDao.FRetornaCodEmpresa("01", vTexto), EConvertError) << vTexto;
  }
}

TEST_F(RegimeEspecialTest, RegistroTipoUmEhUmaContagem) {
  const TRegimeEspecialDao vDao(*vConn);
  // Only type 1 rows count. No rows, or a type 2 row alone, give false, while type 1 rows give
  // true.
  EXPECT_FALSE(vDao.FRetornaRegistroTipo("01"));
  ASSERT_TRUE(vDao.FInsere(Regime(1, "01", 2, EncodeDate(2024, 1, 1), EncodeDate(2024, 2, 1))));
  EXPECT_FALSE(vDao.FRetornaRegistroTipo("01"));
  ASSERT_TRUE(vDao.FInsere(Regime(2, "01", 1, EncodeDate(2024, 1, 1), EncodeDate(2024, 2, 1))));
  ASSERT_TRUE(vDao.FInsere(Regime(3, "01", 1, EncodeDate(2025, 1, 1), EncodeDate(2025, 2, 1))));
  EXPECT_TRUE(vDao.FRetornaRegistroTipo("01"));
}

TEST_F(RegimeEspecialTest, EscritasSoSaoVerdadeQuandoTocamLinhas) {
  const TRegimeEspecialDao vDao(*vConn);
  TColRegimeEspecial vColecao;
  for (int vId : {1, 2, 3}) {
    vColecao.PAdiciona(std::make_unique<TRegimeEspecial>(
        Regime(vId, "01", 1, EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31))));
  }
  ASSERT_TRUE(vDao.FInsereColecao(vColecao));
  for (int i = 0; i < 3; ++i) vColecao.FRetorna(i)->SetDescricao("nova");
  EXPECT_TRUE(vDao.FUpdateColecao(vColecao));

  // The second touches no row: the walk stops there, the third is not written.
  Executa("DELETE FROM REGIMEESPECIAL WHERE ID = 2");
  for (int i = 0; i < 3; ++i) vColecao.FRetorna(i)->SetDescricao("outra");
  EXPECT_FALSE(vDao.FUpdateColecao(vColecao));
  EXPECT_EQ(Valor("SELECT LIST(DESCRICAO, ',') FROM (SELECT DESCRICAO FROM REGIMEESPECIAL "
                  "ORDER BY ID)"),
            "outra,nova");

  // Row 2 is already gone.
  EXPECT_FALSE(vDao.FDeleta(2));
  EXPECT_TRUE(vDao.FDeleta(1));
  // Deleting by company answers true while rows remain, and false once none are left.
  EXPECT_TRUE(vDao.DeletaRegimeEmpresa("01"));
  EXPECT_FALSE(vDao.DeletaRegimeEmpresa("01"));
  EXPECT_EQ(vDao.FRetornaColecao("01"), nullptr);
}

TEST_F(RegimeEspecialTest, GeneratorCriadoNoPrimeiroUso) {
  const TRegimeEspecialDao vDao(*vConn);
  // The generator does not exist before the first call.
  ASSERT_EQ(Valor("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = "
                  "'GEN_REGIMEESPECIAL'"),
            "0");
  // The first call creates the generator and returns its next value. The company argument does not
  // change the sequence 1, 2, 3.
  EXPECT_EQ(vDao.RetornaGenRegimeEspecial("01"), 1);
  EXPECT_EQ(vDao.RetornaGenRegimeEspecial("02"), 2);
  EXPECT_EQ(vDao.RetornaGenRegimeEspecial("01"), 3);
}

TEST_F(RegimeEspecialTest, OutroErroDoGeneratorPassaSemTentarCriar) {
  // Makes sure the generator exists, then records its value so the failed call can be shown not to
  // advance or recreate it.
  const bool vCriado = Valor(
                           "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = "
                           "'GEN_REGIMEESPECIAL'") == "0";
  if (vCriado) Executa("CREATE GENERATOR GEN_REGIMEESPECIAL");
  const int vAntes = std::stoi(Valor("SELECT GEN_ID(GEN_REGIMEESPECIAL, 0) FROM RDB$DATABASE"));
  TConnectionParams vParams = vDb->Params();
  vParams.UserName = "OPERADOR";  // no USAGE on the generator
  TConnection vOperador;
  vOperador.Open(vParams);
  // The permission error must come through as the database's error instead of leading to an
  // attempt to create the generator.
  try {
    TRegimeEspecialDao(vOperador).RetornaGenRegimeEspecial("01");
    // ADD_FAILURE is used instead of FAIL, so the connection still gets closed and the generator
    // dropped.
    ADD_FAILURE() << "sem erro";
  } catch (const EFirebirdError& E) {
    EXPECT_NE(std::string(E.what()).find("USAGE"), std::string::npos) << E.what();
  }
  vOperador.Close();
  // The next value is exactly one more than before.
  EXPECT_EQ(TRegimeEspecialDao(*vConn).RetornaGenRegimeEspecial("01"), vAntes + 1);
  // Dropping the generator restores the state GeneratorCriadoNoPrimeiroUso expects.
  if (vCriado) Executa("DROP GENERATOR GEN_REGIMEESPECIAL");
}

TEST_F(ReferenciaTest, FalhaAoApagarDizOperacaoEClasse) {
  // A connection that was never opened makes every delete fail.
  TConnection vFechada;
  const struct {
    const char* Classe;
    std::function<void()> Operacao;
  } vCasos[] = {
      {"TEstadosDao", [&] { TEstadosDao(vFechada).FDeleta("SP"); }},
      {"TCidadesDao", [&] { TCidadesDao(vFechada).FDeleta("1"); }},
      {"TRegimeEspecialDao", [&] { TRegimeEspecialDao(vFechada).FDeleta(1); }},
      {"TRegimeEspecialDao", [&] { TRegimeEspecialDao(vFechada).DeletaRegimeEmpresa("01"); }},
      {"TCst_cfopDao", [&] { TCst_cfopDao(vFechada).FDeleta("000", "5102"); }},
      {"TFiliaisDao", [&] { TFiliaisDao(vFechada).FDeleta("01"); }},
  };
  for (const auto& c : vCasos) {
    const std::string vPrefixo =
        std::string("Ocorreu um erro ao tentar apagar os dados da ") + c.Classe + ".\rMotivo: ";
    const std::string vErro = test::Erro(c.Operacao);
    EXPECT_EQ(vErro.rfind(vPrefixo, 0), 0u) << vErro;
    // Text must follow the prefix, so the reason is present.
    EXPECT_GT(vErro.size(), vPrefixo.size()) << vErro;
  }
}

TEST_F(ReferenciaTest, CfopDoCabecalhoAdmitidoParaOCst) {
  Executa("INSERT INTO CFOP VALUES ('5102', 'Venda dentro do estado')");
  Executa("INSERT INTO CFOP VALUES ('6102', 'Venda fora do estado')");
  Executa("INSERT INTO CFOP VALUES ('5405', 'Venda com ST')");
  const TCst_cfopDao vDao(*vConn);
  // CST 010 admits both CFOPs, 000 admits only 6102, and 060 admits only 5405.
  for (const auto& [vCst, vCfop] : {std::pair{"000", "6102"}, std::pair{"060", "5405"},
                                    std::pair{"010", "5102"}, std::pair{"010", "6102"}}) {
    TCst_cfop vPar;
    vPar.SetCodtribut(vCst);
    vPar.SetCfop(vCfop);
    ASSERT_TRUE(vDao.FInsere(vPar));
  }
  // The header's CFOPs are matched against the CST's pairs. 010 gets 5102, 000 gets 6102, and 060
  // and the unlisted 090 get nothing. A space separates codes as well as /, and "610" does not
  // match part of 6102.
  const struct {
    const char* Cst;
    const char* Cabecalho;
    const char* Esperado;
  } vCasos[] = {{"000", "5102/6102", "6102"}, {"010", "5102/6102", "5102"},
                {"060", "5102/6102", ""},     {"090", "5102/6102", ""},
                {"060", "5405", "5405"},      {"000", "6102", "6102"},
                {"000", "610", ""},           {"000", "5102 6102", "6102"}};
  for (const auto& vCaso : vCasos) {
    EXPECT_EQ(vDao.FRetornaCST_CFOP(vCaso.Cst, vCaso.Cabecalho), vCaso.Esperado)
        << vCaso.Cst << " " << vCaso.Cabecalho;
  }
  ASSERT_NE(vDao.FRetorna("010", "6102"), nullptr);
  EXPECT_EQ(vDao.FRetorna("010", "5405"), nullptr);
  // Given only a CST, the reader returns the single pair of 060.
  EXPECT_EQ(vDao.FRetorna("060")->Cfop(), "5405");
  EXPECT_EQ(vDao.FRetornaColecao("Codtribut = '010'")->Count(), 2);
  // Deleting one pair of 010 leaves the other.
  EXPECT_TRUE(vDao.FDeleta("010", "6102"));
  EXPECT_EQ(vDao.FRetornaColecao("Codtribut = '010'")->Count(), 1);
}

}  // namespace
}  // namespace quenarde
