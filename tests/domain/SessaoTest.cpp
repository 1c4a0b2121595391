/*
 * Exercises TSessao: a movement date that comes from a replaceable clock, access levels per form,
 * machine identifiers, the POS serial read from prevenda.INI in the executable's directory, the
 * menu text, and the branch and user lookups that go through TConexao's database. Tests without a
 * database check the messages thrown while a value is still undefined. SessaoComBancoTest points
 * TConexao at a fixture database seeded with branches 01 and 02 and users ADMIN and ANA, and
 * destroys that singleton connection in TearDown. Clock and executable-directory overrides are
 * undone before the tests that set them end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "BibliotecaFixture.h"
#include "support/TempDir.h"
#include "support/VariavelAmbiente.h"
#include <quenarde/domain/filiais/UColFiliais.h>
#include <quenarde/domain/filiais/UFiliaisDao.h>
#include <quenarde/domain/sessao/UProcessos.h>
#include <quenarde/domain/sessao/USessao.h>
#include <quenarde/domain/usuarios/UCadusuaDao.h>
#include <quenarde/domain/usuarios/UColNivelAcesso.h>
#include <quenarde/persistence/Util.Conexao.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Paths.h>

namespace quenarde {
namespace {

using test::Erro;

// Renders the collection as "Form=level " in collection order, each pair followed by a space, so
// one string checks names, order and numeric levels; an empty collection gives "".
std::string Formularios(const TColNivelAcesso& pNiveis) {
  std::string v;
  for (int i = 0; i < pNiveis.Count(); ++i) {
    v += pNiveis.Retorna(i).Form + "=" +
         std::to_string(static_cast<int>(pNiveis.Retorna(i).Nivel)) + " ";
  }
  return v;
}

TEST(Sessao, DataDeMovimentoPreenchidaNaPrimeiraLeitura) {
  // DataMov takes the date part of the clock's 2024-07-09 15:30 on its first read and stores it,
  // so moving the clock to 2025 afterwards changes neither DataMov nor AnoBase.
  SetClock([] { return EncodeDateTime(2024, 7, 9, 15, 30, 0, 0); });
  TSessao vSessao;
  EXPECT_EQ(vSessao.AnoBase(), 1899);  // nothing stored yet
  EXPECT_EQ(vSessao.DataMov(), EncodeDate(2024, 7, 9));
  SetClock([] { return EncodeDateTime(2025, 1, 2, 8, 0, 0, 0); });
  EXPECT_EQ(vSessao.DataMov(), EncodeDate(2024, 7, 9));  // kept
  EXPECT_EQ(vSessao.AnoBase(), 2024);
  // Removes the fixed clock before the explicit DefineDataMovimento, which replaces the stored
  // date and moves AnoBase to 2023.
  SetClock({});
  vSessao.DefineDataMovimento(EncodeDate(2023, 12, 31));
  EXPECT_EQ(vSessao.AnoBase(), 2023);
}

TEST(Sessao, NiveisDeAcessoPorFormulario) {
  TSessao vSessao;
  // Reading levels before any DefineNivelAcesso throws instead of returning an empty collection.
  EXPECT_EQ(Erro([&] { vSessao.NiveisAcesso(); }), "Níveis de acesso do usuário não definidos.");
  vSessao.DefineNivelAcesso("2", "FormA");
  vSessao.DefineNivelAcesso("7", "FormB");
  vSessao.DefineNivelAcesso("3", "forma");
  // Level "7" is stored as 0, and "forma" matches FormA regardless of case: the entry keeps the
  // name FormA, takes level 3 and moves after FormB.
  EXPECT_EQ(Formularios(vSessao.NiveisAcesso()), "FormB=0 FormA=3 ");
  // A non-numeric level is stored as 0, like an unknown number.
  vSessao.DefineNivelAcesso("x", "FormC");
  vSessao.DefineNivelAcesso("1", "FormD");
  EXPECT_EQ(Formularios(vSessao.NiveisAcesso()), "FormB=0 FormA=3 FormC=0 FormD=1 ");

  // Without a logged-in user only the admin shortcut needs one.
  EXPECT_EQ(vSessao.NivelDeAcesso("FORMA", false), TTpNivelAcesso::tnTotal);
  // An unknown form gives tnNenhum, not an error.
  EXPECT_EQ(vSessao.NivelDeAcesso("FormZ", false), TTpNivelAcesso::tnNenhum);
  EXPECT_EQ(Erro([&] { vSessao.NivelDeAcesso("FormD", true); }), "Usuário logado não definido.");

  // limpaAcessos returns to the undefined state, where even a non-admin query throws until a level
  // is defined again; level "1" then reads as tnConsulta.
  vSessao.limpaAcessos();
  EXPECT_EQ(Erro([&] { vSessao.NivelDeAcesso("FormA", false); }),
            "Níveis de acesso do usuário não definidos.");
  vSessao.DefineNivelAcesso("1", "FormA");
  EXPECT_EQ(vSessao.NivelDeAcesso("FormA", false), TTpNivelAcesso::tnConsulta);
}

// The hash is 30 letters and digits, kept for the life of one session and different in a new one;
// the other machine values return the same result on repeated reads, and get and getInstancia
// return the same instance.
TEST(Sessao, ValoresDaMaquinaLidosUmaVez) {
  TSessao vSessao;
  const std::string vHash = vSessao.HashMaquina();
  EXPECT_EQ(vHash.size(), 30u);
  EXPECT_EQ(
      vHash.find_first_not_of("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
      std::string::npos);
  EXPECT_EQ(vSessao.HashMaquina(), vHash);
  EXPECT_NE(TSessao().HashMaquina(), vHash);  // random per session
  EXPECT_FALSE(vSessao.NomeComputador().empty());
  EXPECT_EQ(vSessao.NomeComputador(), vSessao.NomeComputador());
  EXPECT_EQ(vSessao.SerialHD(), vSessao.SerialHD());
  EXPECT_FALSE(vSessao.UsuarioLogadoWindows().empty());
  EXPECT_EQ(&TSessao::get(), &TSessao::getInstancia());
}

TEST(Sessao, SerialDoTerminalDoPreVendaIni) {
  test::TTempDir vPasta("sessao");
  OverrideExeDir(vPasta.Path());
  TSessao vSessao;
  EXPECT_EQ(vSessao.SerialTerminalPOS(), "");  // no file
  {
    // The file starts with a UTF-8 BOM, uses CRLF, has the key in a wrong section first, and has
    // spaces around "=" and after the value; only the key under the case-insensitively matched
    // FDAVCONF section is returned, trimmed.
    std::ofstream vIni(vPasta.File("prevenda.INI"), std::ios::binary);
    vIni << "\xEF\xBB\xBF[Outra]\r\nSERIALTERMINALPOS=errado\r\n[FDAVCONF]\r\n"
            "SerialTerminalPos = ABC-ção-9 \r\n";
  }
  EXPECT_EQ(vSessao.SerialTerminalPOS(), "ABC-ção-9");
  {
    // Rewriting the file changes the next result, so the serial is read from the file on each
    // call.
    std::ofstream vIni(vPasta.File("prevenda.INI"), std::ios::binary | std::ios::trunc);
    vIni << "[fDavConf]\r\nOUTRA=1\r\n";
  }
  EXPECT_EQ(vSessao.SerialTerminalPOS(), "");  // no key
  OverrideExeDir("");
}

TEST(Sessao, TextoDoMenuENumerosPorModulo) {
  TSessao vSessao;
  vSessao.DefineNomeEmpresa("Loja");
  // TextoMenu tolerates a missing branch while Filial throws.
  EXPECT_EQ(vSessao.TextoMenu(), "");  // no branch logged in, no error
  EXPECT_FALSE(vSessao.VerificaFilialLogada());
  EXPECT_EQ(Erro([&] { vSessao.Filial(); }), "Filial Logada não definida.");

  TProcessos& vProcessos = vSessao.Processos();
  // The counters start at zero; getCoreProcess finds "NAME=value" lines in Core with a
  // case-insensitive name and returns 0 for a non-numeric value or a missing name.
  EXPECT_EQ(vProcessos.CTe + vProcessos.MDFe + vProcessos.ConciliacaoBancaria, 0u);
  vProcessos.Core().Add("CTE=abc");
  vProcessos.Core().Add("FNOTA=12");
  EXPECT_EQ(vProcessos.getCoreProcess("CTE"), 0);
  EXPECT_EQ(vProcessos.getCoreProcess("fnota"), 12);
  EXPECT_EQ(vProcessos.getCoreProcess("FALTA"), 0);
}

// Branch and user come from the database of TConexao, as after a login.
class SessaoComBancoTest : public test::TBibliotecaTest<false> {
 protected:
  // ApontaTConexao runs before the inserts; an ASSERT failure inside a loop aborts SetUp at that
  // row.
  void SetUp() override {
    TBibliotecaTest::SetUp();
    test::ApontaTConexao(*vDb);
    for (const auto& [vCodigo, vNome] : {std::pair{"01", "Matriz"}, std::pair{"02", "Loja 2"}}) {
      TFiliais vFilial;
      vFilial.SetCodempresa(vCodigo);
      vFilial.SetNomeempresa(vNome);
      ASSERT_TRUE(TFiliaisDao(*vConn).FInsere(vFilial));
    }
    for (const char* vLogin : {"ADMIN", "ANA"}) {
      TCadusua vUsuario;
      vUsuario.SetUsuario(vLogin);
      ASSERT_TRUE(TCadusuaDao(*vConn).FInsere(vUsuario));
    }
  }
  void TearDown() override {
    // Destroys the singleton connection that points at this fixture's database before the base
    // teardown runs.
    TConexao::getInstance().Destroy();
    TBibliotecaTest::TearDown();
  }
};

TEST_F(SessaoComBancoTest, FilialUsuarioEListaDeFiliais) {
  TSessao vSessao;
  vSessao.DefineNomeEmpresa("Rede");
  vSessao.DefineFilialLogada("02");
  EXPECT_TRUE(vSessao.VerificaFilialLogada());
  EXPECT_EQ(vSessao.TextoMenu(), "Rede/02-Loja 2");
  // Defining an unknown branch clears the branch defined before it instead of keeping it.
  vSessao.DefineFilialLogada("99");  // none: the previous one is gone too
  EXPECT_FALSE(vSessao.VerificaFilialLogada());

  EXPECT_EQ(vSessao.ColFilial(), nullptr);
  // The collection stays null until DefineColecaoFilial loads every branch; index 1 is the second
  // branch, 02.
  vSessao.DefineColecaoFilial();
  ASSERT_NE(vSessao.ColFilial(), nullptr);
  ASSERT_EQ(vSessao.ColFilial()->Count(), 2);
  EXPECT_EQ(vSessao.ColFilial()->FRetorna(1)->Nomeempresa(), "Loja 2");

  vSessao.DefineUsuarioLogado("ADMIN");
  vSessao.DefineNivelAcesso("1", "FCLIENTE");
  // With the admin flag, user ADMIN gets tnTotal despite the stored level 1; without the flag the
  // stored level is returned.
  EXPECT_EQ(vSessao.NivelDeAcesso("FCLIENTE", true), TTpNivelAcesso::tnTotal);
  EXPECT_EQ(vSessao.NivelDeAcesso("FCLIENTE", false), TTpNivelAcesso::tnConsulta);
  vSessao.DefineUsuarioLogado("ANA");
  EXPECT_EQ(vSessao.Usuario().Usuario(), "ANA");
  EXPECT_EQ(vSessao.NivelDeAcesso("FCLIENTE", true), TTpNivelAcesso::tnConsulta);
  // An unknown login leaves no logged user, so Usuario throws afterwards.
  vSessao.DefineUsuarioLogado("NINGUEM");
  EXPECT_EQ(Erro([&] { vSessao.Usuario(); }), "Usuário logado não definido.");

  // Date-time values count days, so 1.0/24 requires the server time to lie within one hour of the
  // local clock.
  const double vDiferenca = vSessao.DataServidor().Value - SystemNow().Value;
  EXPECT_LT(std::abs(vDiferenca), 1.0 / 24);
}

TEST_F(SessaoComBancoTest, FalhasDasDefinicoesTrazemOContexto) {
  // A database without the library tables: every query of the session fails.
  TConexao::getInstance().Destroy();
  const test::TTempDatabase vSemTabelas;
  test::ApontaTConexao(vSemTabelas);
  TSessao vSessao;
  // Each failure message starts with the method's context, then the inner cause, each ended by
  // "\r"; rfind(..., 0) == 0 tests for that prefix only.
  EXPECT_EQ(Erro([&] { vSessao.DefineUsuarioLogado("ANA"); })
                .rfind("Falha ao definir usuário logado.\rFalha ao buscar dados do usuário "
                       "\"ANA\".\r",
                       0),
            0u);
  EXPECT_EQ(Erro([&] {
              vSessao.DefineFilialLogada("01");
            }).rfind("Falha ao definir a filial logada.\r", 0),
            0u);
  EXPECT_EQ(Erro([&] {
              vSessao.DefineColecaoFilial();
            }).rfind("Falha ao definir a coleção de filial.\r", 0),
            0u);
  // The client code is kept in the session without a query, so it works on this database.
  vSessao.DefineCodClienteQNV("123");
  EXPECT_EQ(vSessao.CodClienteQNV(), "123");
  TConexao::getInstance().Destroy();
}

TEST(SessaoSemBanco, DataDoServidorSemConexao) {
  // No Caminho.ini beside the program and empty registry hives.
  test::TTempDir vPasta("sessao");
  OverrideExeDir(vPasta.Path());
  // Both registry hives point at the empty temporary directory, so no connection setting can be
  // found there.
  const test::TVariavel vMaquina("QUENARDE_REGISTRO_MAQUINA", vPasta.Path().c_str());
  const test::TVariavel vUsuario("QUENARDE_REGISTRO_USUARIO", vPasta.Path().c_str());
  EXPECT_EQ(Erro([] { TSessao().DataServidor(); }), "Falha ao buscar data/hora do servidor.");
  OverrideExeDir("");
  TConexao::getInstance().Destroy();
}

}  // namespace
}  // namespace quenarde
