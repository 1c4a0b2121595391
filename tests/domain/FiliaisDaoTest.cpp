/*
 * Exercises TFiliaisDao against the suite's test database. Each test writes rows through the DAO
 * or with raw SQL through Executa, reads them back through the DAO, and checks stored columns with
 * Valor. Filial builds a minimal branch. PreencheTudo fills every simple property by walking the
 * reflection list, so the round-trip test covers every column without naming any. ListaFiliaisTest
 * seeds three branches in an order unlike both code and name order. RegimeEspecialDaFilialTest
 * swaps the clock, and its TearDown must put the clock back.
 */
#include <gtest/gtest.h>

#include "BibliotecaFixture.h"
#include <quenarde/db/DatabaseError.h>
#include <quenarde/domain/filiais/UFiliaisDao.h>
#include <quenarde/platform/DataSet.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>

namespace quenarde {
namespace {

using FiliaisDaoTest = test::TBibliotecaTest<false>;
using FiliaisSemOpcionaisTest = test::TBibliotecaTest<true>;

// Sets only the fields the tests rely on. The single-column queries later expect exactly this
// state SP and regime S.
std::unique_ptr<TFiliais> Filial(const std::string& pCodigo, const std::string& pNome) {
  auto vFilial = std::make_unique<TFiliais>();
  vFilial->SetCodempresa(pCodigo);
  vFilial->SetNomeempresa(pNome);
  vFilial->SetEstado("SP");
  vFilial->SetCodcidade("3550308");
  vFilial->SetRegimetributario("S");
  return vFilial;
}

// Both the fill and the comparison skip these two indicators, because their read-back is checked
// on its own in IndicadoresDeTextoViramNumeroOuZero.
bool NaoGravada(const std::string& pPropriedade) {
  return pPropriedade == "INDEXIGIBILIDADEISS" || pPropriedade == "INDINCENTIVOFISCAL";
}

// A distinct value for every simple property, fitting its column.
void PreencheTudo(TFiliais& pFilial) {
  const auto& vPropriedades = pFilial.Properties();
  for (std::size_t i = 0; i < vPropriedades.size(); ++i) {
    const TPropInfo& vProp = vPropriedades[i];
    if (vProp.Kind == TTypeKind::tkClass || NaoGravada(vProp.Name)) continue;
    if (vProp.IsDateTime()) {
      // The index i makes each value distinct. Dates are 1 Jan 2020 plus i days, so property 3
      // gets 4 Jan 2020, and integers are i*10+1, so property 3 gets 31.
      SetPropValue(pFilial, vProp, Variant(TDateTime(EncodeDate(2020, 1, 1).Value + i)));
    } else if (vProp.Kind == TTypeKind::tkInteger) {
      SetPropValue(pFilial, vProp, Variant(static_cast<int>(i * 10 + 1)));
    } else {
      SetPropValue(pFilial, vProp, Variant("ç" + std::to_string(i)));
    }
  }
  // These three are overwritten with "S" after the loop, replacing the multi-character "ç" plus
  // index text the loop gave them.
  for (const char* vUmaLetra : {"Filialativa", "Usaripi", "Geraarqecf"}) {
    SetPropertyValue(&pFilial, vUmaLetra, Variant("S"));
  }
  // The key is reset to "01" because the test reads the branch back by that code. State SP matches
  // the ESTADOS row the test inserts.
  pFilial.SetCodempresa("01");
  pFilial.SetEstado("SP");
  pFilial.SetRegimetributario("S");
  // A multi-line text with accents checks that CR LF and non-ASCII characters survive the round
  // trip.
  pFilial.SetObservacaonf("Observação com acentuação\r\nsegunda linha");
}

TEST(FiliaisTest, FilialNovaTemCaracteristica99EObjetosVazios) {
  const TFiliais vFilial;
  for (const TPropInfo& vProp : vFilial.Properties()) {
    if (vProp.Kind == TTypeKind::tkClass) continue;
    const Variant vValor = GetPropValue(vFilial, vProp);
    // New-object defaults: every string is empty, Caracteristica_Tributaria starts at 99, and
    // every other simple property starts at 0.
    const Variant vEsperado = vProp.Kind == TTypeKind::tkString           ? Variant("")
                              : vProp.Name == "Caracteristica_Tributaria" ? Variant(99)
                                                                          : Variant(0);
    EXPECT_TRUE(VarSameValue(vValor, vEsperado)) << vProp.Name << " = " << vValor.AsString();
  }
  // A new branch owns empty city and state objects rather than null pointers. A branch read back
  // without matching rows gets null ones instead (CidadeEEstadoAusentesFicamNulos).
  ASSERT_NE(vFilial.Cidade(), nullptr);
  ASSERT_NE(vFilial.UF(), nullptr);
  EXPECT_EQ(vFilial.Cidade()->Cidade(), "");
  EXPECT_EQ(vFilial.UF()->Estado(), "");
  // The count pins the reflection list, so adding or removing a property fails this test until the
  // number is updated.
  EXPECT_EQ(vFilial.Properties().size(), 101u);
  // Looking up "uf" in lower case must still find the state property, whose declared class is
  // TEstados.
  const TPropInfo* vUF = TFiliais::StaticClass().FindProperty("uf");
  ASSERT_NE(vUF, nullptr);
  EXPECT_EQ(vUF->DeclaredClass().Name(), "TEstados");
}

TEST_F(FiliaisDaoTest, GravaELeCadaColunaNaSuaPropriedade) {
  // The city and state rows must exist so that reading the branch back fills Cidade and UF.
  Executa("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('ç5', 'Campinas', 'SP')");
  Executa("INSERT INTO ESTADOS (ESTADO, ALIQICM) VALUES ('SP', 18)");
  TFiliais vGravada;
  PreencheTudo(vGravada);
  // Replaces the generated city code with the code inserted above.
  vGravada.SetCodcidade("ç5");
  // FILIAIS.CIDADE is written from the city object's name, as the query at the end checks.
  vGravada.Cidade()->SetCidade("Campinas");
  const TFiliaisDao vDao(*vConn);
  ASSERT_TRUE(vDao.FInsere(vGravada));

  const auto vLida = vDao.FRetorna("01");
  ASSERT_NE(vLida, nullptr);
  for (const TPropInfo& vProp : vLida->Properties()) {
    if (vProp.Kind == TTypeKind::tkClass || NaoGravada(vProp.Name)) continue;
    EXPECT_TRUE(VarSameValue(GetPropValue(*vLida, vProp), GetPropValue(vGravada, vProp)))
        << vProp.Name << ": " << GetPropValue(*vLida, vProp).AsString() << " <> "
        << GetPropValue(vGravada, vProp).AsString();
  }
  ASSERT_NE(vLida->Cidade(), nullptr);
  EXPECT_EQ(vLida->Cidade()->Cidade(), "Campinas");
  ASSERT_NE(vLida->UF(), nullptr);
  // Aliqicm 18 can only come from the ESTADOS row, which shows UF is loaded by the branch's state.
  EXPECT_DOUBLE_EQ(vLida->UF()->Aliqicm(), 18);
  EXPECT_EQ(Valor("SELECT CIDADE FROM FILIAIS"), "Campinas");
  // The insert leaves the logo path NULL, and COALESCE turns that into a readable marker.
  EXPECT_EQ(Valor("SELECT COALESCE(CAMINHO_LOGO_PRINCIPAL, 'NULO') FROM FILIAIS"), "NULO");
}

TEST_F(FiliaisDaoTest, UpdateNaoTocaTefNemCaminhoDoLogo) {
  const TFiliaisDao vDao(*vConn);
  auto vFilial = Filial("01", "Matriz");
  vFilial->SetUsuarioSmartTEF("usuario");
  vFilial->SetSenhaSmartTEF("senha");
  vFilial->SetChaveSmartTEF("chave");
  ASSERT_TRUE(vDao.FInsere(*vFilial));
  // The logo path is set only by SQL outside the DAO, so the update below must keep it.
  Executa("UPDATE FILIAIS SET CAMINHO_LOGO_PRINCIPAL = '/logos/matriz.png'");

  vFilial->SetNomeempresa("Matriz Nova");
  vFilial->SetUsuarioSmartTEF("outro");
  vFilial->SetSenhaSmartTEF("");
  vFilial->SetChaveSmartTEF("");
  // The object gets a new name and changed or cleared TEF user, password and key. The concatenated
  // row must show that only the name took the new value.
  ASSERT_TRUE(vDao.FUpdate(*vFilial));
  EXPECT_EQ(Valor("SELECT NOMEEMPRESA || '|' || USUARIO_SMART_TEF || '|' || SENHA_SMART_TEF || "
                  "'|' || CHAVE_SMART_TEF || '|' || CAMINHO_LOGO_PRINCIPAL FROM FILIAIS"),
            "Matriz Nova|usuario|senha|chave|/logos/matriz.png");
}

TEST_F(FiliaisDaoTest, CidadeEEstadoAusentesFicamNulos) {
  const TFiliaisDao vDao(*vConn);
  ASSERT_TRUE(vDao.FInsere(*Filial("01", "Matriz")));
  auto vLida = vDao.FRetorna("01");
  ASSERT_NE(vLida, nullptr);
  // With no CIDADES or ESTADOS rows, the read gives null city and state objects, not empty ones.
  EXPECT_EQ(vLida->Cidade(), nullptr);
  EXPECT_EQ(vLida->UF(), nullptr);
  // A branch without a city object writes NULL into CIDADE.
  vLida->SetNomeempresa("Matriz 2");
  ASSERT_TRUE(vDao.FUpdate(*vLida));
  EXPECT_EQ(Valor("SELECT CIDADE FROM FILIAIS"), "NULL");
  auto vSemCidade = Filial("02", "Sem cidade");
  // Drops the city object a new branch would own, to cover an insert with none.
  vSemCidade->SetCidade(nullptr);
  ASSERT_TRUE(vDao.FInsere(*vSemCidade));
  EXPECT_EQ(Valor("SELECT CIDADE FROM FILIAIS WHERE CODEMPRESA = '02'"), "NULL");
}

TEST_F(FiliaisDaoTest, IndicadoresDeTextoViramNumeroOuZero) {
  const TFiliaisDao vDao(*vConn);
  ASSERT_TRUE(vDao.FInsere(*Filial("01", "Matriz")));
  // The DAO turns the text '3' into 3 on reading. '1a', which is not a whole number, becomes 0.
  Executa("UPDATE FILIAIS SET INDEXIGIBILIDADEISS = '3', INDINCENTIVOFISCAL = '1a'");
  auto vLida = vDao.FRetorna("01");
  EXPECT_EQ(vLida->INDEXIGIBILIDADEISS(), 3);
  EXPECT_EQ(vLida->INDINCENTIVOFISCAL(), 0);
}

TEST_F(FiliaisSemOpcionaisTest, LeitorDispensaColunasOpcionais) {
  // Only code, name and ORDEMDIARIO are stored. The read must still succeed, leaving
  // Caracteristica_Tributaria at its default 99 and the token empty.
  Executa("INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA, ORDEMDIARIO) VALUES ('01', 'Antiga', 7)");
  auto vLida = TFiliaisDao(*vConn).FRetorna("01");
  ASSERT_NE(vLida, nullptr);
  EXPECT_EQ(vLida->Nomeempresa(), "Antiga");
  EXPECT_EQ(vLida->Ordemdiario(), 7);
  EXPECT_EQ(vLida->Caracteristica_Tributaria(), 99);
  EXPECT_EQ(vLida->Token_AutoCenter(), "");
}

class ListaFiliaisTest : public FiliaisDaoTest {
 protected:
  void SetUp() override {
    FiliaisDaoTest::SetUp();
    const TFiliaisDao vDao(*vConn);
    // Inserted as 12, 01, 05, so neither code order nor name order (Alfa, Bairro, Centro) matches
    // insertion order.
    for (const auto& [vCodigo, vNome] :
         {std::pair{"12", "Alfa"}, std::pair{"01", "Centro"}, std::pair{"05", "Bairro"}}) {
      ASSERT_TRUE(vDao.FInsere(*Filial(vCodigo, vNome)));
    }
  }
  // Joins the codes with commas. A reader that returned no collection shows as "<nulo>".
  static std::string Codigos(const TColFiliais* pColecao) {
    if (!pColecao) return "<nulo>";
    std::string vCodigos;
    for (int i = 0; i < pColecao->Count(); ++i) {
      vCodigos += (i ? "," : "") + pColecao->FRetorna(i)->Codempresa();
    }
    return vCodigos;
  }
};

TEST_F(ListaFiliaisTest, ColecaoOrdenadaPorCodigoSemOrdem) {
  const TFiliaisDao vDao(*vConn);
  // With no order given, branches sort by code. Ordering by name gives Alfa 12, Bairro 05, Centro
  // 01, that is "12,05,01".
  EXPECT_EQ(Codigos(vDao.FRetornaColecao().get()), "01,05,12");
  EXPECT_EQ(Codigos(vDao.FRetornaColecao("", "FILIAIS.NOMEEMPRESA").get()), "12,05,01");
  EXPECT_EQ(Codigos(vDao.FRetornaColecao("CODEMPRESA > '01'", "").get()), "05,12");
  // A filter that matches nothing yields a null collection, not an empty one.
  EXPECT_EQ(Codigos(vDao.FRetornaColecao("CODEMPRESA = '99'", "").get()), "<nulo>");
  const auto vTodas = vDao.FRetornaColecao();
  // Lookup by code compares exact text, so "1" does not find "01".
  EXPECT_EQ(vTodas->FRetorna("1"), nullptr);
  ASSERT_NE(vTodas->FRetorna("05"), nullptr);
  EXPECT_EQ(vTodas->FRetorna("05")->Nomeempresa(), "Bairro");
}

TEST_F(ListaFiliaisTest, UpdateDaColecaoParaNaPrimeiraQueNaoTocaLinha) {
  const TFiliaisDao vDao(*vConn);
  auto vTodas = vDao.FRetornaColecao();
  ASSERT_EQ(vTodas->Count(), 3);
  for (int i = 0; i < 3; ++i) vTodas->FRetorna(i)->SetFax("novo");
  // All three rows exist, so every update touches a row and the whole update reports true.
  EXPECT_TRUE(vDao.FUpdateColecao(*vTodas));
  ASSERT_TRUE(vDao.FDeleta("05"));
  // FDeleta reports whether a row went away, and a second delete of 05 finds nothing.
  EXPECT_FALSE(vDao.FDeleta("05"));
  for (int i = 0; i < 3; ++i) vTodas->FRetorna(i)->SetFax("outro");
  // Walking 01, 05, 12, the update writes 01, finds no row for 05 and stops there. So 12 keeps
  // "novo" and the result is false.
  EXPECT_FALSE(vDao.FUpdateColecao(*vTodas));
  EXPECT_EQ(Valor("SELECT LIST(FAX, ',') FROM (SELECT FAX FROM FILIAIS ORDER BY CODEMPRESA)"),
            "outro,novo");
}

TEST_F(ListaFiliaisTest, ConsultasDeUmaColuna) {
  Executa("UPDATE FILIAIS SET CGC = '11222333000181' WHERE CODEMPRESA = '01'");
  const TFiliaisDao vDao(*vConn);
  EXPECT_EQ(vDao.RetornaCgcFilial("01"), "11222333000181");
  EXPECT_EQ(vDao.RetornaEstadoFilial("01"), "SP");
  EXPECT_EQ(vDao.retornaRegimeTributario("01"), "S");
  // An unknown branch gives empty strings from each single-column query rather than an error.
  EXPECT_EQ(vDao.RetornaCgcFilial("99"), "");
  EXPECT_EQ(vDao.RetornaEstadoFilial("99"), "");
  EXPECT_EQ(vDao.retornaRegimeTributario("99"), "");
}

TEST_F(ListaFiliaisTest, TokenDoAutoCenter) {
  const TFiliaisDao vDao(*vConn);
  // A null branch is refused with false.
  EXPECT_FALSE(vDao.UpdateTokenAutoCenter(nullptr));
  auto vFilial = vDao.FRetorna("05");
  vFilial->SetToken_AutoCenter("tok-123");
  // The name change is not written, because only the token column is updated.
  vFilial->SetNomeempresa("não gravado");
  EXPECT_TRUE(vDao.UpdateTokenAutoCenter(vFilial.get()));
  EXPECT_EQ(Valor("SELECT TOKEN_AUTOCENTER || '|' || NOMEEMPRESA FROM FILIAIS WHERE CODEMPRESA "
                  "= '05'"),
            "tok-123|Bairro");
  // € fits WIN1252 but the snowman does not, so binding fails and the DAO wraps the error in its
  // update-token message.
  vFilial->SetToken_AutoCenter("€ fora do limite? não: ☃");
  try {
    vDao.UpdateTokenAutoCenter(vFilial.get());
    FAIL() << "um caractere fora do WIN1252 foi aceito";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()).rfind(
                  "Ocorreu um erro ao tentar atualizar Token da TFiliaisDao.\rMotivo: ", 0),
              0u)
        << E.what();
  }
}

TEST_F(ListaFiliaisTest, BuscaComWhereDoChamador) {
  const TFiliaisDao vDao(*vConn);
  // The caller passes the whole clause, including WHERE.
  auto vFilial = vDao.fRetornaWhere("WHERE NOMEEMPRESA = 'Bairro'");
  ASSERT_NE(vFilial, nullptr);
  EXPECT_EQ(vFilial->Codempresa(), "05");
  EXPECT_EQ(vDao.fRetornaWhere("WHERE NOMEEMPRESA = 'Nenhuma'"), nullptr);
  // An empty clause returns a branch, which the test expects to be 01.
  EXPECT_EQ(vDao.fRetornaWhere("")->Codempresa(), "01");
  try {
    // An unknown column fails in the database and is reported under the DAO's search message.
    vDao.fRetornaWhere("WHERE COLUNA_QUE_NAO_EXISTE = 1");
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()).rfind("Erro ao buscar filial.\r", 0), 0u) << E.what();
  }
}

TEST_F(ListaFiliaisTest, FalhaAoInserirDizAClasse) {
  try {
    // 01 was already inserted in SetUp, so this insert breaks the key.
    TFiliaisDao(*vConn).FInsere(*Filial("01", "Repetida"));
    FAIL();
  } catch (const EFirebirdError& E) {
    // The duplicate key keeps its class and code through the generic DAO and the entity's DAO.
    EXPECT_EQ(std::string(E.what()).rfind(
                  "Ocorreu um erro ao tentar inserir os dados da TFiliaisDao.\rMotivo: ", 0),
              0u)
        << E.what();
    EXPECT_EQ(E.SqlCode(), -803);
  }
}

TEST_F(ListaFiliaisTest, CarregaListaOrdenadaPorNomeNoDataSetDoChamador) {
  TDataSet vClient;
  vClient.AddFieldDef("OUTRO", TFieldType::ftString);
  vClient.Open();
  // The dataset starts with its own field and one row, to show that both get replaced.
  vClient.Append({Variant("antigo")});
  const TFiliaisDao vDao(*vConn);
  // Loads the two listed columns for every branch but 05, ordered by name: Alfa (12), then Centro
  // (01).
  vDao.CarregaLista("CODEMPRESA, NOMEEMPRESA", "CODEMPRESA <> '05'", vClient);
  ASSERT_TRUE(vClient.Active());
  // The old field is gone, so the DAO rebuilt the dataset's fields instead of appending to them.
  EXPECT_EQ(vClient.FieldIndex("OUTRO"), -1);
  ASSERT_EQ(vClient.RecordCount(), 2);
  EXPECT_EQ(vClient.FieldValue("CODEMPRESA").AsString(), "12");
  vClient.Next();
  EXPECT_EQ(vClient.FieldValue("NOMEEMPRESA").AsString(), "Centro");
  try {
    // A column that does not exist makes the load fail with the list message and the reason.
    vDao.CarregaLista("NADA", "", vClient);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()).rfind(
                  "Não foi possível retornar os registros da tabela de filiais.\rMotivo: ", 0),
              0u)
        << E.what();
  }
}

class RegimeEspecialDaFilialTest : public FiliaisDaoTest {
 protected:
  void TearDown() override {
    // Gives later tests the real time again.
    SetClock({});
    FiliaisDaoTest::TearDown();
  }
};

TEST_F(RegimeEspecialDaFilialTest, ValidoDoPrimeiroAoUltimoDia) {
  Executa(
      "INSERT INTO REGIMEESPECIAL (ID, CODEMPRESA, CODREGIMEESPECIAL, TIPO, PERIODOINICIAL, "
      "PERIODOFINAL) VALUES (1, '01', 'RE1', 1, '2024-03-05', '2024-03-10')");
  Executa(
      "INSERT INTO REGIMEESPECIAL (ID, CODEMPRESA, CODREGIMEESPECIAL, TIPO, PERIODOINICIAL, "
      "PERIODOFINAL) VALUES (2, '02', '', 1, '2000-01-01', '2099-12-31')");
  // The cases bracket 5–10 March 2024. The last second before the period and the first second
  // after it fall outside. Midnight of the first day and 23:59:59 of the last day count, so the
  // final day is whole.
  const struct {
    const char* Empresa;
    TDateTime Agora;
    bool Valido;
  } vCasos[] = {
      {"01", EncodeDateTime(2024, 3, 4, 23, 59, 59, 0), false},
      {"01", EncodeDateTime(2024, 3, 5, 0, 0, 0, 0), true},
      {"01", EncodeDateTime(2024, 3, 10, 23, 59, 59, 0), true},
      {"01", EncodeDateTime(2024, 3, 11, 0, 0, 0, 0), false},
      {"02", EncodeDateTime(2024, 3, 7, 12, 0, 0, 0), false},  // regime without a code
      {"03", EncodeDateTime(2024, 3, 7, 12, 0, 0, 0), false},  // no regime
  };
  const TFiliaisDao vDao(*vConn);
  for (const auto& vCaso : vCasos) {
    // Each case installs its own clock before the call, so the DAO compares against that case's
    // instant.
    SetClock([&] { return vCaso.Agora; });
    EXPECT_EQ(vDao.EmpresaEstaComRegimeEspecialValido(vCaso.Empresa), vCaso.Valido)
        << vCaso.Empresa << " " << vCaso.Agora.Value;
  }
}

TEST_F(FiliaisDaoTest, RegimeEspecialComConexaoPerdidaContinuaErroDoBanco) {
  auto vVitima = vDb->Connect();
  // Kills a second connection, so the DAO's next query meets a lost connection.
  MataConexao(*vVitima);
  try {
    TFiliaisDao(*vVitima).EmpresaEstaComRegimeEspecialValido("01");
    FAIL() << "sem erro";
  } catch (const EFirebirdError& E) {
    // The wrapped error still reports the lost connection, so callers can tell it apart from other
    // failures.
    EXPECT_TRUE(E.IsConnectionLost()) << E.what();
    const std::string vMensagem = E.what();
    // The message ends with a CR and the original class name, 15 characters in all (1 plus 14).
    EXPECT_EQ(vMensagem.substr(vMensagem.size() - 15), "\rEDatabaseError") << vMensagem;
  }
}

}  // namespace
}  // namespace quenarde
