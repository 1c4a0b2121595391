// The local database moved away and then replaced by another file while the headless program
// runs: nothing is integrated into the file that no longer has the name, and the work goes on
// in the file that takes its place.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Backlog.h"
#include "Instalacao.h"
#include "OuvinteSystemd.h"
#include "support/TempDatabase.h"
#include "support/Texto.h"
#include <quenarde/db/Connection.h>

namespace quenarde {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::Conta;
using test::Ocorrencias;
using test::TInstalacaoPrograma;
using test::TOuvinteSystemd;
using test::TProcesso;
using test::TTempDatabase;

TConnectionParams Parametros(const TTempDatabase& pModelo, const std::string& pArquivo) {
  TConnectionParams vParametros = pModelo.Params();
  vParametros.Database = pArquivo;
  return vParametros;
}

void Enfileira(const TConnectionParams& pBanco, const TInstalacaoPrograma& pInstalacao,
               int pPrimeiro, int pUltimo) {
  TConnection vConexao;
  vConexao.Open(pBanco);
  test::EnfileiraClientes(vConexao, pInstalacao.Arquivo("FILA"), pPrimeiro, pUltimo);
}

TEST(BancoSubstituido, NadaEIntegradoNoArquivoQuePerdeuONomeEONovoSegue) {
  TTempDatabase vModelo;
  {
    auto vConexao = vModelo.Connect();
    test::CriaPares(*vConexao);
  }
  TInstalacaoPrograma vInstalacao("qnd_substituido");
  const TConnectionParams vLoja = Parametros(vModelo, vInstalacao.Arquivo("loja.fdb"));
  const TConnectionParams vVelha = Parametros(vModelo, vInstalacao.Arquivo("velha.fdb"));
  const TConnectionParams vNova = Parametros(vModelo, vInstalacao.Arquivo("nova.fdb"));
  fs::copy_file(vModelo.Path(), vLoja.Database);
  fs::copy_file(vModelo.Path(), vNova.Database);
  test::EscreveCaminhoIni(vInstalacao.Pasta(), vLoja);
  Enfileira(vLoja, vInstalacao, 1, 10);

  TOuvinteSystemd vSystemd;
  const std::string vErro = vInstalacao.Arquivo("err");
  TProcesso vProcesso(vInstalacao.Executavel(), {"--sem-janela"}, vSystemd.Ambiente(vErro),
                      vInstalacao.Arquivo("out"), vErro);
  ASSERT_TRUE(vSystemd.Aguarda("STATUS=Pendentes: 0; último lote às ", 30s))
      << vSystemd.Todas() << vInstalacao.LogTexto();

  // Moved away while the program keeps it open: it stops, says so, and keeps nothing open.
  fs::rename(vLoja.Database, vVelha.Database);
  ASSERT_TRUE(test::Aguarda(
      [&] {
        return vInstalacao.LogTexto().find("O banco de dados aberto não é mais o arquivo " +
                                           vLoja.Database + " (apagado ou movido") !=
               std::string::npos;
      },
      20s))
      << vInstalacao.LogTexto();
  EXPECT_TRUE(vSystemd.Aguarda("não é mais o arquivo", 10s)) << vSystemd.Todas();
  EXPECT_NE(test::LeArquivo(vErro).find("<3>ERRO [TIdentidadeBanco] O banco de dados aberto"),
            std::string::npos)
      << test::LeArquivo(vErro);

  // Another file takes the name, with rows queued after the move.
  Enfileira(vNova, vInstalacao, 11, 20);
  fs::rename(vNova.Database, vLoja.Database);
  ASSERT_TRUE(test::Aguarda(
      [&] { return Ocorrencias(vInstalacao.LogTexto(), "Integrando 5 registros") >= 4; }, 60s))
      << vInstalacao.LogTexto();
  const int vParou = vSystemd.Indice("não é mais o arquivo");
  ASSERT_TRUE(test::Aguarda(
      [&] { return vSystemd.Indice("STATUS=Pendentes: 0; último lote", vParou) > vParou; }, 30s))
      << vSystemd.Todas();
  vProcesso.Sinal(SIGTERM);
  ASSERT_EQ(vProcesso.Espera(20s), 0);
  EXPECT_NE(vInstalacao.LogTexto().find("aberto de novo"), std::string::npos)
      << vInstalacao.LogTexto();

  {
    TConnection vConexao;
    vConexao.Open(vLoja);
    EXPECT_EQ(test::ConfereAplicadosUmaVez(vConexao, 10), "");
    EXPECT_EQ(Conta(vConexao, "SELECT COUNT(*) FROM CLIENTE WHERE CODIGO BETWEEN 11 AND 20"), 10);
  }
  {
    TConnection vConexao;
    vConexao.Open(vVelha);
    EXPECT_EQ(Conta(vConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE"), 10);
    EXPECT_EQ(test::ConfereAplicadosUmaVez(vConexao, 10), "");
    EXPECT_EQ(Conta(vConexao, "SELECT COUNT(*) FROM CLIENTE WHERE CODIGO > 10"), 0);
  }
  for (int vId = 1; vId <= 20; ++vId) {
    EXPECT_FALSE(fs::exists(vInstalacao.Arquivo("FILA/" + std::to_string(vId) + ".json"))) << vId;
  }
}

}  // namespace
}  // namespace quenarde
