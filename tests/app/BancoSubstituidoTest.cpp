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

// A Firebird root of this test's own: the installation's files, and a databases.conf that names
// pArquivo by the alias pAlias. The character sets are copied: loaded through a link, the engine
// records them under the resolved path and then does not find them.
std::string RaizComApelido(const std::string& pPasta, const std::string& pAlias,
                           const std::string& pArquivo) {
  const fs::path vRaiz = fs::path(pPasta) / "firebird";
  const fs::path vBiblioteca = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
  const fs::path vConfiguracao = "/etc/firebird/3.0";
  fs::create_directories(vRaiz / "intl");
  for (const auto& vItem : fs::directory_iterator(vBiblioteca / "intl")) {
    if (vItem.path().extension() == ".so")
      fs::copy_file(vItem.path(), vRaiz / "intl" / vItem.path().filename());
  }
  for (const fs::path& vOrigem : {vBiblioteca, vConfiguracao}) {
    for (const auto& vItem : fs::directory_iterator(vOrigem)) {
      const std::string vNome = vItem.path().filename();
      if (vNome == "databases.conf" || vNome == "intl" || fs::exists(vRaiz / vNome)) continue;
      fs::create_symlink(vItem.path(), vRaiz / vNome);
    }
  }
  test::GravaArquivo((vRaiz / "databases.conf").string(),
                     test::LeArquivo((vConfiguracao / "databases.conf").string()) + "\n" + pAlias +
                         " = " + pArquivo + "\n");
  return vRaiz.string();
}

// "CAMINHO" may name the database by an alias of databases.conf: the file open is compared with
// the one the engine says it opened, not with a file of that name in the working folder.
TEST(BancoSubstituido, BancoPorApelidoEIntegradoNormalmente) {
  TTempDatabase vModelo;
  {
    auto vConexao = vModelo.Connect();
    test::CriaPares(*vConexao);
  }
  TInstalacaoPrograma vInstalacao("qnd_apelido");
  const TConnectionParams vLoja = Parametros(vModelo, vInstalacao.Arquivo("loja.fdb"));
  fs::copy_file(vModelo.Path(), vLoja.Database);
  const std::string vRaiz = RaizComApelido(vInstalacao.Pasta(), "lojaalias", vLoja.Database);
  test::EscreveCaminhoIni(vInstalacao.Pasta(), Parametros(vModelo, "lojaalias"));
  // Queued before the start: engines of two roots cannot hold one file at once.
  Enfileira(vLoja, vInstalacao, 1, 20);

  TOuvinteSystemd vSystemd;
  const std::string vErro = vInstalacao.Arquivo("err");
  auto vAmbiente = vSystemd.Ambiente(vErro);
  vAmbiente["FIREBIRD"] = vRaiz;
  TProcesso vProcesso(vInstalacao.Executavel(), {"--sem-janela"}, vAmbiente,
                      vInstalacao.Arquivo("out"), vErro);
  ASSERT_TRUE(vSystemd.Aguarda("STATUS=Pendentes: 0; último lote às ", 30s))
      << vSystemd.Todas() << vInstalacao.LogTexto();
  ASSERT_TRUE(test::Aguarda(
      [&] { return Ocorrencias(vInstalacao.LogTexto(), "integrado com sucesso") >= 20; }, 30s))
      << vInstalacao.LogTexto();
  vProcesso.Sinal(SIGTERM);
  ASSERT_EQ(vProcesso.Espera(20s), 0);
  EXPECT_EQ(vInstalacao.LogTexto().find("não é mais o arquivo"), std::string::npos)
      << vInstalacao.LogTexto();
  TConnection vConexao;
  vConexao.Open(vLoja);
  EXPECT_EQ(test::ConfereAplicadosUmaVez(vConexao, 20), "");
}

}  // namespace
}  // namespace quenarde
