/*
 * Tests the user DAO, the TUsuarioBO singleton and TColNivelAcesso against the library schema,
 * with and without its optional columns. The fixture builds on the shared test base and also
 * points the process-wide TConexao at the suite database in SetUp, then destroys it in TearDown,
 * so calls through TUsuarioBO::get() reach the same tables as the DAO on the test connection. The
 * tests cover property defaults, a reflection-driven round trip of every written property,
 * collection writes, error wording, column-name validation, access levels, permission flags and
 * price sequencing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "BibliotecaFixture.h"
#include <quenarde/domain/usuarios/UCadusuaDao.h>
#include <quenarde/domain/usuarios/UColNivelAcesso.h>
#include <quenarde/domain/usuarios/UUsuarioBO.h>
#include <quenarde/persistence/Util.Conexao.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Reflection.h>
#include <quenarde/platform/StringList.h>

namespace quenarde {
namespace {

using test::Erro;

// SemOpcionais selects whether the suite database lacks the optional CADUSUA columns.
template <bool SemOpcionais>
class TUsuariosTest : public test::TBibliotecaTest<SemOpcionais> {
 protected:
  using Base = test::TBibliotecaTest<SemOpcionais>;
  void SetUp() override {
    // The base SetUp runs first so the connection exists and the tables are empty before TConexao
    // is pointed at the database.
    Base::SetUp();
    test::ApontaTConexao(*Base::vDb);
  }
  void TearDown() override {
    // The singleton is destroyed before the base drops vConn, so it holds no connection into the
    // next test.
    TConexao::getInstance().Destroy();
    Base::TearDown();
  }
  TCadusuaDao Dao() const { return TCadusuaDao(*Base::vConn); }
  // Inserts a user with a fixed password; the name defaults to the login and the price list to
  // empty.
  void Insere(const std::string& pUsuario, const std::string& pAtivo = "S",
              const std::string& pGerente = "N", const std::string& pPrecos = "",
              const std::string& pNome = "") {
    TCadusua v;
    v.SetUsuario(pUsuario);
    v.SetSenha("s3gr3d0");
    v.SetNome(pNome.empty() ? pUsuario : pNome);
    v.SetAtivo(pAtivo);
    v.SetGerente(pGerente);
    v.SetPrecosaalterar(pPrecos);
    // ASSERT in a void helper stops only the helper, not the calling test.
    ASSERT_TRUE(Dao().FInsere(v));
  }
};

using UsuariosTest = TUsuariosTest<false>;
using UsuariosSemOpcionaisTest = TUsuariosTest<true>;

// The four named flags default to 1, strings to empty and every other property to 0. The count of
// 83 makes an added or removed property fail here.
TEST(Cadusua, UsuarioNovoTemOsPadroes) {
  const TCadusua v;
  EXPECT_EQ(v.Properties().size(), 83u);
  for (const TPropInfo& vProp : v.Properties()) {
    const Variant vValor = GetPropValue(v, vProp, false);
    if (vProp.Name == "ImprimeRelOutrasFiliais" || vProp.Name == "InformaTaxaJurosPrevenda" ||
        vProp.Name == "ConsultaPedidosFaturados" || vProp.Name == "ConsultaPedidosNaoFaturados") {
      EXPECT_EQ(vValor.AsInteger(), 1) << vProp.Name;
    } else if (vProp.Kind == TTypeKind::tkString) {
      EXPECT_EQ(vValor.AsString(), "") << vProp.Name;
    } else {
      EXPECT_EQ(vValor.AsDouble(), 0) << vProp.Name;
    }
  }
}

TEST_F(UsuariosTest, GravaELeTodasAsColunas) {
  TCadusua v;
  v.SetUsuario("ANA");
  v.SetSenha("Se nh@ 1");
  v.SetNome("Ana Lúcia");
  v.SetPercdescmax(12.5);
  v.SetPrazomediomax(30);
  v.SetCodopercautorizados("1;2;3");
  // Milliseconds are included to check that VERSION keeps them, shown as .2500 in the cast.
  v.SetVersion(EncodeDateTime(2024, 3, 5, 14, 7, 9, 250));
  v.SetGravarDAV(true);
  v.SetInformaTaxaJurosPrevenda(false);
  v.SetTpLancBancario("07");
  v.SetAlteraOperacaoPreVenda(4);
  ASSERT_TRUE(Dao().FInsere(v));
  EXPECT_EQ(Valor("SELECT CAST(VERSION AS VARCHAR(30)) FROM CADUSUA"), "2024-03-05 14:07:09.2500");
  // A boolean property is stored as 1.
  EXPECT_EQ(Valor("SELECT GRAVARDAV FROM CADUSUA"), "1");

  const auto vLido = Dao().FRetorna("ANA");
  ASSERT_TRUE(vLido);
  // Compares every property, printing the differing ones on failure.
  EXPECT_TRUE(ObjectsEqual(&v, vLido.get())) << ObjectDifferences(&v, vLido.get(), false)->Text();
  EXPECT_EQ(vLido->Senha(), "Se nh@ 1");  // as handed over

  vLido->SetNome("Ana Maria");
  // FUpdate does not write this column, so it stays NULL and the COALESCE yields -1, giving "Ana
  // Maria-1".
  vLido->SetPermissaoListaClientes(1);  // written only by its own operations
  EXPECT_TRUE(Dao().FUpdate(*vLido));
  EXPECT_EQ(Valor("SELECT NOME || COALESCE(PERMISSAOLISTACLIENTES, -1) FROM CADUSUA"),
            "Ana Maria-1");
  EXPECT_TRUE(Dao().FDeleta("ANA"));
  EXPECT_FALSE(Dao().FRetorna("ANA"));
}

// Properties that insert and update do not write.
bool NaoGravada(const std::string& pPropriedade) {
  return pPropriedade == "CodigoAleatorio" || pPropriedade == "PermissaoAbaPreco" ||
         pPropriedade == "TpvendaAutCheckout" || pPropriedade == "PermissaoListaClientes";
}

// A value for every written property, distinct from its neighbours' and
// shifted by pRodada, so two columns swapped on writing or reading show.
void PreencheTudo(TCadusua& pUsuario, int pRodada) {
  const auto& vPropriedades = pUsuario.Properties();
  for (std::size_t i = 0; i < vPropriedades.size(); ++i) {
    const TPropInfo& p = vPropriedades[i];
    const int n = static_cast<int>(i) + pRodada * 100;
    // Usuario is the key and stays "ANA" in both rounds so the update hits the inserted row.
    if (NaoGravada(p.Name) || p.Name == "Usuario") continue;
    if (p.IsBoolean()) {
      SetPropValue(pUsuario, p, Variant((i + pRodada) % 2 == 0));
    } else if (p.IsDateTime()) {
      SetPropValue(pUsuario, p, Variant(EncodeDateTime(2024, 3, 5, 14, 7, n % 60, 250)));
    } else if (p.Kind == TTypeKind::tkFloat) {
      SetPropValue(pUsuario, p, Variant(n + 0.25));
    } else if (p.Kind == TTypeKind::tkInteger) {
      SetPropValue(pUsuario, p, Variant(n + 1));
    } else if (p.Name == "Gerente" || p.Name == "Ativo") {  // one-character columns
      // Ativo stays "S"; Gerente is "G" in round 0 and "H" in round 1.
      SetPropValue(pUsuario, p, Variant(std::string(1, p.Name == "Ativo" ? 'S' : 'G' + pRodada)));
    } else {
      SetPropValue(pUsuario, p, Variant("é" + std::to_string(n)));
    }
  }
}

// Round 0 checks the insert and round 1 the update, both through the single read and through the
// first collection item. A column mapped wrongly in either query then shows as a mismatch.
TEST_F(UsuariosTest, CadaPropriedadeGravadaVoltaNaSuaColuna) {
  TCadusua v;
  v.SetUsuario("ANA");
  PreencheTudo(v, 0);
  ASSERT_TRUE(Dao().FInsere(v));
  for (int vRodada : {0, 1}) {
    if (vRodada == 1) {
      PreencheTudo(v, 1);
      ASSERT_TRUE(Dao().FUpdate(v));
    }
    const auto vColecao = Dao().FRetornaColecao("", true, false);
    ASSERT_TRUE(vColecao);
    for (const auto& vLido : {Dao().FRetorna("ANA"), vColecao->Extrai(0)}) {
      ASSERT_TRUE(vLido);
      for (const TPropInfo& p : v.Properties()) {
        if (NaoGravada(p.Name)) continue;
        // Compared as text so floats, dates and booleans use the same conversion on both sides.
        EXPECT_EQ(GetPropValue(*vLido, p, true).AsString(), GetPropValue(v, p, true).AsString())
            << p.Name << " (rodada " << vRodada << ")";
      }
    }
  }
}

// The collection is inserted in order and updated through the business object. An empty collection
// counts as success.
TEST_F(UsuariosTest, ColecoesGravamEmOrdemEParamNoPrimeiroFalso) {
  TColCadusua vCol;
  for (const char* vNome : {"ANA", "BIA"}) {
    auto vUsuario = std::make_unique<TCadusua>();
    vUsuario->SetUsuario(vNome);
    vUsuario->SetNome(std::string("Nome ") + vNome);
    vCol.PAdiciona(std::move(vUsuario));
  }
  EXPECT_TRUE(Dao().FInsereColecao(vCol));
  EXPECT_EQ(Valor("SELECT LIST(NOME, '|') FROM (SELECT NOME FROM CADUSUA ORDER BY 1)"),
            "Nome ANA|Nome BIA");
  vCol.FRetorna(0)->SetNome("Outra");
  vCol.FRetorna(1)->SetNome("Outro");
  EXPECT_TRUE(TUsuarioBO::get().atualizaColecao(vCol));
  EXPECT_EQ(Valor("SELECT LIST(NOME, '|') FROM (SELECT NOME FROM CADUSUA ORDER BY 1)"),
            "Outra|Outro");
  EXPECT_TRUE(Dao().FUpdateColecao(TColCadusua()));  // empty: true
  // A failure in the middle: the first stays written, the error says which DAO.
  vCol.FRetorna(0)->SetUsuario("CAU");
  vCol.FRetorna(1)->SetNome(std::string(101, 'x'));  // longer than NOME
  EXPECT_EQ(Erro([&] {
              Dao().FInsereColecao(vCol);
            }).rfind("Ocorreu um erro ao tentar inserir os dados da TCadusuaDao.\rMotivo: ", 0),
            0u);
  // The rows written before the failure are not undone.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CADUSUA WHERE USUARIO = 'CAU'"), "1");
}

// A closed connection makes every write fail with the DAO class named.
TEST_F(UsuariosTest, FalhasDeEscritaDizemOperacaoEClasse) {
  TConnection vFechada;
  const TCadusuaDao vDao(vFechada);
  TCadusua v;
  v.SetUsuario("ANA");
  const struct {
    const char* Verbo;
    std::function<void()> Operacao;
  } vCasos[] = {
      {"inserir", [&] { vDao.FInsere(v); }},
      {"atualizar", [&] { vDao.FUpdate(v); }},
      {"apagar", [&] { vDao.FDeleta("ANA"); }},
      // The permission writes use the delete wording.
      {"apagar", [&] { vDao.concedePermissaoListaClientes("ANA"); }},
      {"apagar", [&] { vDao.retiraPermissaoListaClientes("ANA"); }},
  };
  for (const auto& c : vCasos) {
    const std::string vPrefixo =
        std::string("Ocorreu um erro ao tentar ") + c.Verbo + " os dados da TCadusuaDao.\rMotivo: ";
    const std::string vErro = Erro(c.Operacao);
    EXPECT_EQ(vErro.rfind(vPrefixo, 0), 0u) << vErro;
    EXPECT_GT(vErro.size(), vPrefixo.size()) << vErro;
  }
}

// ADMIN gets a name that sorts last, so leaving it out of the name order is visible in the list.
TEST_F(UsuariosTest, ColecaoDeixaAdminDeForaEmQualquerPosicao) {
  Insere("ADMIN", "S", "N", "", "ZZZ último");
  Insere("BIA");
  Insere("CAU", "N");
  // Inserted raw with trailing spaces; it reads back as "DUDA".
  Executa("INSERT INTO CADUSUA (USUARIO, ATIVO, NOME) VALUES ('DUDA  ', 'S', 'Duda')");
  const auto Nomes = [&](const std::string& pOrdem, bool pAdmin, bool pAtivos) {
    std::string v;
    const auto vCol = Dao().FRetornaColecao(pOrdem, pAdmin, pAtivos);
    for (int i = 0; vCol && i < vCol->Count(); ++i) v += "[" + vCol->FRetorna(i)->Usuario() + "]";
    return v;
  };
  EXPECT_EQ(Nomes("NOME", false, true), "[BIA][DUDA]");  // ADMIN would be last
  EXPECT_EQ(Nomes("NOME", true, true), "[BIA][DUDA][ADMIN]");
  // With the active filter off, the inactive CAU is listed too.
  EXPECT_EQ(Nomes("", false, false), "[BIA][CAU][DUDA]");
  EXPECT_EQ(Nomes("NOME DESC, USUARIO", false, false), "[DUDA][CAU][BIA]");
  // An order string that is not a column list is rejected before any query runs.
  EXPECT_EQ(Erro([&] { Dao().FRetornaColecao("NOME; DELETE FROM CADUSUA", true, true); }),
            "Nome de coluna inválido: NOME; DELETE FROM CADUSUA");
}

// Without the optional columns a single read keeps the property defaults, but the collection query
// throws.
TEST_F(UsuariosSemOpcionaisTest, BancoSemColunasOpcionaisMantemOsPadroes) {
  Executa("INSERT INTO CADUSUA (USUARIO, ATIVO) VALUES ('ANA', 'S')");
  const auto v = Dao().FRetorna("ANA");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->ImprimeRelOutrasFiliais(), 1);
  EXPECT_TRUE(v->InformaTaxaJurosPrevenda());
  EXPECT_TRUE(v->ConsultaPedidosFaturados());
  EXPECT_TRUE(v->ConsultaPedidosNaoFaturados());
  EXPECT_FALSE(v->GravarDAV());
  // The collection needs the two columns a single read may go without.
  EXPECT_THROW(Dao().FRetornaColecao("", true, false), EDatabaseError);
}

// While nobody holds the list permission, every login, even an unknown one, is allowed. After a
// grant only granted users are allowed, and after the revoke BIA is allowed again.
TEST_F(UsuariosTest, PermissaoDaListaDeClientes) {
  Insere("ANA");
  Insere("BIA");
  EXPECT_TRUE(Dao().retornaPermissaoListaCliente("ANA"));  // nobody restricted yet
  EXPECT_TRUE(Dao().retornaPermissaoListaCliente("NINGUEM"));
  EXPECT_TRUE(TUsuarioBO::get().concedePermissaoListaCliente("ANA"));
  EXPECT_TRUE(Dao().retornaPermissaoListaCliente("ANA"));
  EXPECT_FALSE(Dao().retornaPermissaoListaCliente("BIA"));
  EXPECT_FALSE(Dao().retornaPermissaoListaCliente("NINGUEM"));
  EXPECT_TRUE(TUsuarioBO::get().retiraPermissaoListaCliente("ANA"));
  EXPECT_TRUE(TUsuarioBO::get().retornaPermissaoListaCliente("BIA"));
}

// The expected levels come from the ACESSOS row, from being an active manager, or from the ALFA
// value set here. Inactive, unknown and blank inputs give 0, while MESTRE and ADMIN get 3 without
// any CADUSUA row. The DAO and the business object must agree on every case.
TEST_F(UsuariosTest, NivelDeAcessoPorOpcaoDeMenu) {
  Insere("ANA");
  Insere("GERE", "S", "S");
  Insere("INATIVO", "N", "S");
  Insere("CHAVE");
  Executa("UPDATE CADUSUA SET ALFA = '86473' WHERE USUARIO = 'CHAVE'");
  Executa("INSERT INTO ACESSOS VALUES ('ANA', 'FCLIENTE', '2')");
  Executa("INSERT INTO ACESSOS VALUES ('GERE', 'FCLIENTE', '1')");
  const struct {
    const char* Usuario;
    const char* Opcao;
    int Nivel;
  } vCasos[] = {{"ANA", "FCLIENTE", 2},     {"ANA", "FPRODUTO", 0},     {"GERE", "FCLIENTE", 3},
                {"CHAVE", "FPRODUTO", 3},   {"INATIVO", "FCLIENTE", 0}, {"NINGUEM", "FCLIENTE", 0},
                {"MESTRE", "FQUALQUER", 3}, {"ADMIN", "FCLIENTE", 3},   {"ANA", "  ", 0},
                {" ", "FCLIENTE", 0}};
  for (const auto& c : vCasos) {
    EXPECT_EQ(Dao().RetornaNivelAcesso(c.Usuario, c.Opcao), c.Nivel) << c.Usuario << " " << c.Opcao;
    EXPECT_EQ(TUsuarioBO::get().RetornaNivelAcesso(c.Usuario, c.Opcao), c.Nivel) << c.Usuario;
  }
  // A level that is not a number makes the lookup fail with the user-query wording.
  Executa("INSERT INTO ACESSOS VALUES ('ANA', 'FRUIM', 'x')");
  EXPECT_EQ(Erro([&] {
              Dao().RetornaNivelAcesso("ANA", "FRUIM");
            }).rfind("Houve um erro ao consultar o usuário.\r", 0),
            0u);
}

// Columns are named case-insensitively. 1, 'true' and a nonzero integer count as granted; 'talvez'
// throws a conversion error, and an unknown user is false.
TEST_F(UsuariosTest, PermissoesPorColunaLidasEGravadas) {
  Insere("ANA");
  Insere("BIA");
  Insere("CAU", "N");
  Executa(
      "UPDATE CADUSUA SET GRAVARDAV = 1, LIBERATROCA = 'true', PRAZOMEDIOMAX = 3 "
      "WHERE USUARIO = 'ANA'");
  Executa("UPDATE CADUSUA SET LIBERATROCA = 'talvez' WHERE USUARIO = 'BIA'");
  EXPECT_TRUE(Dao().VerificaPermissao("ANA", "GRAVARDAV"));
  EXPECT_TRUE(Dao().VerificaPermissao("ANA", "LiberaTroca"));
  EXPECT_TRUE(Dao().VerificaPermissao("ANA", "PRAZOMEDIOMAX"));
  EXPECT_FALSE(Dao().VerificaPermissao("BIA", "GRAVARDAV"));
  EXPECT_FALSE(Dao().VerificaPermissao("NINGUEM", "GRAVARDAV"));
  EXPECT_THROW(Dao().VerificaPermissao("BIA", "LIBERATROCA"), EConvertError);

  auto vCol = TUsuarioBO::get().RetornaUsuariosPermissao("GravarDAV");
  // CAU is inactive, so only ANA and BIA are listed, in that order.
  ASSERT_EQ(vCol->Count(), 2);  // active users only
  EXPECT_TRUE(vCol->FRetorna(0)->GravarDAV());
  EXPECT_FALSE(vCol->FRetorna(1)->GravarDAV());
  vCol->FRetorna(0)->SetGravarDAV(false);
  vCol->FRetorna(1)->SetGravarDAV(true);
  EXPECT_TRUE(TUsuarioBO::get().GravaPermissaoUsuarios("GravarDAV", *vCol));
  EXPECT_EQ(Valor("SELECT LIST(USUARIO || GRAVARDAV) FROM (SELECT * FROM CADUSUA ORDER BY 1) "
                  "WHERE ATIVO = 'S'"),
            "ANA0,BIA1");

  auto vPrazo = TUsuarioBO::get().RetornaUsuariosPermissao("Prazomediomax");
  // A negative term is written as its absolute value, 7.
  vPrazo->FRetorna(1)->SetPrazomediomax(-7);
  EXPECT_TRUE(Dao().GravaPermissaoUsuarios("Prazomediomax", *vPrazo));
  EXPECT_EQ(Valor("SELECT PRAZOMEDIOMAX FROM CADUSUA WHERE USUARIO = 'BIA'"), "7");

  // The business object prefixes the column-name rejection with its own message.
  EXPECT_EQ(Erro([&] { TUsuarioBO::get().VerificaPermissao("ANA", "1 FROM RDB$DATABASE --"); }),
            "Falha ao buscar dados da permissão \"1 FROM RDB$DATABASE --\".\r"
            "Nome de coluna inválido: 1 FROM RDB$DATABASE --");
}

// For each field, the expected values list NULL as the property default and 2 as true, and
// VerificaPermissao must agree with the value read.
TEST_F(UsuariosTest, PermissaoNulaEOPadraoDaPropriedadeEDoisEVerdadeiro) {
  Insere("ANA");
  Insere("BIA");
  Insere("CAU");
  // Columns added after the users existed hold NULL; a flag column may hold 2.
  Executa(
      "UPDATE CADUSUA SET GRAVARDAV = NULL, INFORMATAXAJUROSPREVENDA = NULL, "
      "NIVELPERMISSAOPESQUISA = NULL WHERE USUARIO = 'ANA'");
  Executa("UPDATE CADUSUA SET GRAVARDAV = 2, INFORMATAXAJUROSPREVENDA = 0 WHERE USUARIO = 'BIA'");
  const struct {
    const char* Campo;
    std::vector<int> Esperado;  // ANA, BIA, CAU
  } vCasos[] = {
      {"GravarDAV", {0, 1, 0}},
      {"InformaTaxaJurosPrevenda", {1, 0, 1}},  // default true
      {"NivelPermissaoPesquisa", {0, 0, 0}},
  };
  for (const auto& c : vCasos) {
    std::unique_ptr<TColCadusua> vCol;
    ASSERT_NO_THROW(vCol = TUsuarioBO::get().RetornaUsuariosPermissao(c.Campo)) << c.Campo;
    ASSERT_EQ(vCol->Count(), 3) << c.Campo;
    const TPropInfo& vProp = *TCadusua::StaticClass().FindProperty(c.Campo);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(GetPropValue(*vCol->FRetorna(i), vProp, false).AsInteger(), c.Esperado[i])
          << c.Campo << " " << vCol->FRetorna(i)->Usuario();
      EXPECT_EQ(TUsuarioBO::get().VerificaPermissao(vCol->FRetorna(i)->Usuario(), c.Campo),
                c.Esperado[i] != 0)
          << c.Campo << " " << vCol->FRetorna(i)->Usuario();
    }
  }
}

TEST_F(UsuariosTest, NomesTipoDeLancamentoEBloqueioDePesquisa) {
  Insere("ANA");
  Insere("BIA");
  Insere("CAU", "N");
  // Names are listed per branch. Users whose branch is empty or NULL appear for every branch, so
  // branch "09" gets DUDA and EVA.
  Executa("UPDATE CADUSUA SET CODEMPRESA = '02' WHERE USUARIO = 'BIA'");
  Executa(
      "UPDATE CADUSUA SET CODEMPRESA = '01', TPLANCBANCARIO = '9', PESQCLIENTECPFCNPJ = 1 "
      "WHERE USUARIO = 'ANA'");
  EXPECT_EQ(Dao().retornaColecaoNomes("01"), std::vector<std::string>{"ANA"});
  EXPECT_EQ(Dao().retornaColecaoNomes("02"), std::vector<std::string>{"BIA"});
  // Users of no branch (empty or NULL) belong to every branch.
  Insere("DUDA");
  Insere("EVA");
  Executa("UPDATE CADUSUA SET CODEMPRESA = '' WHERE USUARIO = 'DUDA'");
  Executa("UPDATE CADUSUA SET CODEMPRESA = NULL WHERE USUARIO = 'EVA'");
  auto vNomes = Dao().retornaColecaoNomes("01");
  std::sort(vNomes.begin(), vNomes.end());
  EXPECT_EQ(vNomes, (std::vector<std::string>{"ANA", "DUDA", "EVA"}));
  EXPECT_EQ(Dao().retornaColecaoNomes("09").size(), 2u);
  EXPECT_EQ(Dao().RetornaCodTipoLan("ANA"), "9");
  // A blank or unknown user gives an empty launch type.
  EXPECT_EQ(Dao().RetornaCodTipoLan(" "), "");
  EXPECT_EQ(Dao().RetornaCodTipoLan("NINGUEM"), "");
  // Only ANA has PESQCLIENTECPFCNPJ set, so only ANA is blocked; an unknown user is not.
  EXPECT_TRUE(TUsuarioBO::get().VerificaBloqueioPesquisaCliente("ANA"));
  EXPECT_FALSE(TUsuarioBO::get().VerificaBloqueioPesquisaCliente("BIA"));
  EXPECT_FALSE(TUsuarioBO::get().VerificaBloqueioPesquisaCliente("NINGUEM"));
  EXPECT_FALSE(TUsuarioBO::get().RetornaUsuario("NINGUEM"));
}

TEST_F(UsuariosTest, ProximoPrecoPermitido) {
  // Each user's allowed-price list is stored as text, such as "1/3". The list "1 3/" is expected
  // to act like "1/3" when starting from 1.
  Insere("UM_TRES", "S", "N", "1/3");
  Insere("SO_C", "S", "N", "C");
  Insere("PROMO", "S", "N", "2/5");
  Insere("GRUPO", "S", "N", "1/2");
  Insere("NADA", "S", "N", "");
  Insere("FORA", "S", "N", "7/9");
  Insere("BRANCOS", "S", "N", "1 3/");
  const struct {
    const char* Usuario;
    int De;
    bool Promo;
    bool Menos1;
    int Esperado;
  } vCasos[] = {
      {"UM_TRES", 1, false, false, 3}, {"UM_TRES", 1, false, true, 2},
      {"UM_TRES", 3, false, false, 1}, {"UM_TRES", 99, false, false, 1},
      {"SO_C", 4, false, false, 1},    {"SO_C", 4, false, true, 0},
      {"PROMO", 4, true, false, 5},    {"PROMO", 4, false, false, 2},
      {"GRUPO", 11, false, false, 8},  {"GRUPO", 11, false, true, 11},
      {"GRUPO", 8, false, false, 9},   {"NADA", 3, false, false, 3},
      {"FORA", 2, false, false, 2},    {"UM_TRES", 7, false, false, 7},
      {"BRANCOS", 1, false, false, 3}, {"NINGUEM", 1, false, false, 0},
  };
  // For example, UM_TRES from 1 goes to 3 and from 3 wraps to 1. A user with an empty list keeps
  // the current price, and an unknown user gets 0.
  for (const auto& c : vCasos) {
    EXPECT_EQ(TUsuarioBO::get().retornaProximoPrecoPermitido(c.Usuario, c.De, c.Promo, c.Menos1),
              c.Esperado)
        << c.Usuario << " de " << c.De;
  }
}

// Lookup by form name ignores case, and an absent form gives tnNenhum. Procura gives the position
// Exclui removes. Retorna(0) on an empty collection throws ERangeError.
TEST(ColNivelAcesso, ProcuraIgnoraCaixaEFormAusenteENenhum) {
  TColNivelAcesso vCol;
  vCol.Adiciona(std::make_unique<TNivelAcesso>("CADCLIENTES", TTpNivelAcesso::tnIncAlt));
  EXPECT_EQ(vCol.Retorna("cadclientes").Nivel, TTpNivelAcesso::tnIncAlt);
  EXPECT_EQ(vCol.Retorna("outro").Nivel, TTpNivelAcesso::tnNenhum);
  EXPECT_EQ(vCol.Count(), 1);
  EXPECT_TRUE(vCol.Exclui(vCol.Procura("CadClientes")));
  EXPECT_EQ(vCol.Count(), 0);
  EXPECT_THROW(vCol.Retorna(0), ERangeError);
}

}  // namespace
}  // namespace quenarde
