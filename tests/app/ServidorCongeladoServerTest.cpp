// The store's server frozen (SIGSTOP) while the headless program drains a backlog: the program
// notices and says so, serves SIGTERM at once, takes up the work when the server answers again,
// and no row is applied twice.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Backlog.h"
#include "Instalacao.h"
#include "OuvinteSystemd.h"
#include "support/ServidorProprio.h"
#include "support/TempDatabase.h"
#include "support/Texto.h"
#include "support/VariavelAmbiente.h"

namespace quenarde {
namespace {

using namespace std::chrono_literals;
using test::Conta;
using test::Ocorrencias;
using test::TInstalacaoPrograma;
using test::TOuvinteSystemd;
using test::TProcesso;
using test::TServidorProprio;
using test::TTempDatabase;

TEST(ServidorCongelado, ProgramaAvisaAtendeSigtermERetomaSemAplicarDuasVezes) {
  QUENARDE_REQUIRE_SERVER();
  constexpr int Linhas = 400;
  TServidorProprio vServidor;
  ASSERT_FALSE(vServidor.Senha().empty()) << "the private server did not start";
  const test::TVariavel vHost("QUENARDE_TEST_FB_HOST", vServidor.Host().c_str());
  const test::TVariavel vSenha("QUENARDE_TEST_FB_PASSWORD", vServidor.Senha().c_str());
  TTempDatabase vBanco = TTempDatabase::OnServer();
  TInstalacaoPrograma vInstalacao("qnd_congelado");
  // A statement waits 5 s at most; an attach as long as the test lasts, so that an attach on the
  // main thread would hold SIGTERM back. Ten rows per tick: the backlog lasts the test.
  vInstalacao.ApontaPara(vBanco,
                         "ESPERA_COMANDO_S=5\r\nESPERA_CONEXAO_S=120\r\n"
                         "PASSAGENS_SEGUIDAS=0\r\nLIMITE_POR_PAR=5\r\n");
  {
    auto vConexao = vBanco.Connect();
    test::CriaPares(*vConexao);
    test::EnfileiraClientes(*vConexao, vInstalacao.Arquivo("FILA"), 1, Linhas);
  }

  TOuvinteSystemd vSystemd;
  const std::string vErro = vInstalacao.Arquivo("err");
  TProcesso vProcesso(vInstalacao.Executavel(), {"--sem-janela"}, vSystemd.Ambiente(vErro),
                      vInstalacao.Arquivo("out"), vErro);
  auto vClientes = [&] {
    auto vConexao = vBanco.Connect();
    return Conta(*vConexao, "SELECT COUNT(*) FROM CLIENTE");
  };
  ASSERT_TRUE(test::Aguarda([&] { return vClientes() >= 10; }, 60s)) << vInstalacao.LogTexto();

  // Frozen in the middle of the backlog: said in the log, the journal and the status.
  vServidor.Congela();
  ASSERT_TRUE(test::Aguarda(
      [&] { return vInstalacao.LogTexto().find("servidor não responde há ") != std::string::npos; },
      30s))
      << vInstalacao.LogTexto();
  EXPECT_TRUE(vSystemd.Aguarda("STATUS=Servidor não responde desde ", 15s)) << vSystemd.Todas();
  EXPECT_NE(test::LeArquivo(vErro).find("<4>ALERTA [TServico] servidor não responde há "),
            std::string::npos)
      << test::LeArquivo(vErro);

  // Awake again: the program notices by itself and goes on with the backlog.
  vServidor.Descongela();
  ASSERT_TRUE(test::Aguarda(
      [&] {
        return vInstalacao.LogTexto().find("servidor voltou a responder após ") !=
               std::string::npos;
      },
      60s))
      << vInstalacao.LogTexto();
  const int vAntes = vClientes();
  ASSERT_TRUE(test::Aguarda([&] { return vClientes() >= vAntes + 10; }, 30s))
      << vInstalacao.LogTexto();

  // Frozen again, and stopped meanwhile: the stop does not wait for the server.
  vServidor.Congela();
  ASSERT_TRUE(test::Aguarda(
      [&] { return Ocorrencias(vInstalacao.LogTexto(), "servidor não responde há ") >= 2; }, 30s))
      << vInstalacao.LogTexto();
  vProcesso.Sinal(SIGTERM);
  EXPECT_EQ(vProcesso.Espera(25s), 0) << "SIGTERM waited for the frozen server";
  vServidor.Descongela();

  auto vConexao = vBanco.Connect();
  EXPECT_EQ(test::ConfereAplicadosUmaVez(*vConexao, Linhas), "") << vInstalacao.LogTexto();
}

}  // namespace
}  // namespace quenarde
