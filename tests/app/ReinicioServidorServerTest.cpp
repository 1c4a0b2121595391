// The store's server restarted in the middle of a backlog: the headless program resumes by itself
// and every row ends applied exactly once.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Backlog.h"
#include "Instalacao.h"
#include "support/ServidorProprio.h"
#include "support/TempDatabase.h"
#include "support/TempDir.h"
#include "support/VariavelAmbiente.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>

namespace quenarde {
namespace {

using namespace std::chrono_literals;
using test::Conta;
using test::TInstalacaoPrograma;
using test::TProcesso;
using test::TServidorProprio;
using test::TTempDatabase;

void EnfileiraBacklog(TTempDatabase& pBanco, TInstalacaoPrograma& pInstalacao, int pLinhas) {
  auto vConexao = pBanco.Connect();
  test::CriaPares(*vConexao);
  test::EnfileiraClientes(*vConexao, pInstalacao.Arquivo("FILA"), 1, pLinhas);
}

TEST(ReinicioServidor, SemJanelaRetomaSozinhoEAplicaCadaRegistroUmaVez) {
  QUENARDE_REQUIRE_SERVER();
  constexpr int Linhas = 4000;
  TServidorProprio vServidor;
  ASSERT_FALSE(vServidor.Senha().empty()) << "the private server did not start";
  const test::TVariavel vHost("QUENARDE_TEST_FB_HOST", vServidor.Host().c_str());
  const test::TVariavel vSenha("QUENARDE_TEST_FB_PASSWORD", vServidor.Senha().c_str());
  TTempDatabase vBanco = TTempDatabase::OnServer();
  TInstalacaoPrograma vInstalacao("qnd_reinicio");
  vInstalacao.ApontaPara(vBanco);
  EnfileiraBacklog(vBanco, vInstalacao, Linhas);

  TProcesso vProcesso(vInstalacao.Executavel(), {"--sem-janela"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  {
    auto vObservador = vBanco.Connect();
    ASSERT_TRUE(test::Aguarda(
        [&] { return Conta(*vObservador, "SELECT COUNT(*) FROM CLIENTE") >= 200; }, 60s))
        << vInstalacao.Log();
    ASSERT_LT(Conta(*vObservador, "SELECT COUNT(*) FROM CLIENTE"), Linhas)
        << "the backlog ended before the restart";
  }
  vServidor.Reinicia();

  auto vConexao = vBanco.Connect();
  const bool vDrenou = test::Aguarda(
      [&] {
        return Conta(*vConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0") == 0;
      },
      120s);
  vProcesso.Sinal(SIGTERM);
  EXPECT_EQ(vProcesso.Espera(10s), 0);
  ASSERT_TRUE(vDrenou) << vInstalacao.Log();
  EXPECT_EQ(Conta(*vConexao, "SELECT COUNT(*) FROM CLIENTE"), Linhas);
  EXPECT_EQ(Conta(*vConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS <> 1"), 0);
  // A lost server is the machine's fault, said once with when it was over; or the count before
  // a pass caught it first (and let that attachment go, so no pass met it dead).
  const std::string vLog = vInstalacao.Log();
  const bool vPassagemViu = vLog.find("Falha do ambiente, n") != std::string::npos;
  EXPECT_TRUE(vPassagemViu || vLog.find("Falha ao processar pend") != std::string::npos)
      << "the restart was not noticed";
  if (vPassagemViu) {
    EXPECT_NE(vLog.find("terminou: a integra"), std::string::npos);
  }
}

}  // namespace
}  // namespace quenarde
