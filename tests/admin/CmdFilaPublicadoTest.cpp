// quenarde-admin fila while the service holds a local database, which the embedded engine opens
// for one process only: the state the service publishes in its runtime folder stands in for it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ExecutaAdmin.h"
#include "app/Backlog.h"
#include "app/Instalacao.h"
#include "support/TempDatabase.h"
#include "support/TempDir.h"
#include "support/VariavelAmbiente.h"

namespace quenarde {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testadmin::ExecutaAdmin;
using testadmin::TResultado;

// Builds an installation with its own copy of the model database and queues five CLIENTE rows,
// with row 5 set up to fail. It then starts the service and waits for its published state. fila is
// run in json, text and prometheus forms while the service runs, and once more after it stops.
TEST(CmdFilaPublicado, ComOServicoNoBancoLocalFilaMostraOEstadoPublicado) {
  test::TTempDatabase vModelo;
  test::TInstalacaoPrograma vInstalacao("qnd_publicado");
  TConnectionParams vLoja = vModelo.Params();
  vLoja.Database = vInstalacao.Arquivo("loja.fdb");
  {
    auto vConexao = vModelo.Connect();
    // The pairs are created in the model before the copy, so the store's database carries them;
    // 001/CX01 shows up later.
    test::CriaPares(*vConexao);
  }
  fs::copy_file(vModelo.Path(), vLoja.Database);
  test::EscreveCaminhoIni(vInstalacao.Pasta(), vLoja);
  {
    TConnection vConexao;
    vConexao.Open(vLoja);
    // Rows 1 to 5 are queued through the store's own connection, whose scope ends before the
    // service starts.
    test::EnfileiraClientes(vConexao, vInstalacao.Arquivo("FILA"), 1, 5);
  }
  // Row 5 fails: its script names a table that does not exist.
  test::GravaArquivo(vInstalacao.Arquivo("FILA/5.json"),
                     R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S",)j"
                     R"j("valor":"INSERT INTO NAO_EXISTE (CODIGO) VALUES (5)"}])j");

  test::TTempDir vExecucao("runtime");  // the service's runtime folder, 0700
  // The runtime folder is set here for the admin calls and, below, in the service's environment.
  const test::TVariavel vPasta("RUNTIME_DIRECTORY", vExecucao.Path().c_str());
  auto vAmbiente = test::SemDisplay();
  vAmbiente["RUNTIME_DIRECTORY"] = vExecucao.Path();
  test::TProcesso vServico(vInstalacao.Executavel(), {"--sem-janela"}, vAmbiente,
                           vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  const std::string vArquivo = vExecucao.File("estado.json");
  // Polls for up to 60 s until the file shows 0 pending and 1 failure. A missing or partly written
  // file makes parse or at() throw, which counts as not yet.
  ASSERT_TRUE(test::Aguarda(
      [&] {
        try {
          const auto j = nlohmann::json::parse(test::LeArquivo(vArquivo));
          return j.at("pendentes") == 0 && j.at("falhas") == 1;
        } catch (const std::exception&) {
          return false;
        }
      },
      60s))
      << test::LeArquivo(vArquivo) << vInstalacao.LogTexto();
  struct stat vInfo {};
  ASSERT_EQ(::stat(vArquivo.c_str(), &vInfo), 0);
  // The published state is group-readable only: 0640.
  EXPECT_EQ(vInfo.st_mode & 0777, 0640u);

  const fs::path vTemp = vInstalacao.Pasta();
  const TResultado vJson = ExecutaAdmin({"fila", "--dir", vInstalacao.Pasta(), "--json"}, vTemp);
  ASSERT_EQ(vJson.Codigo, 0) << vJson.Erro;
  // ordered_json keeps the keys in the order they were printed, so the comparison checks order as
  // well as names.
  const auto j = nlohmann::ordered_json::parse(vJson.Saida);
  std::vector<std::string> vChaves;
  for (const auto& [vChave, vValor] : j.items()) vChaves.push_back(vChave);
  EXPECT_EQ(vChaves, (std::vector<std::string>{"pendentes", "falhas", "ultima_integracao",
                                               "ultima_falha", "pares", "indices_ausentes"}));
  EXPECT_EQ(j["ultima_falha"]["id"], 5);
  EXPECT_TRUE(j["ultima_integracao"].is_string()) << vJson.Saida;  // the passes' own record
  const auto vPublicado = nlohmann::json::parse(test::LeArquivo(vArquivo));
  EXPECT_FALSE(vPublicado.contains("por_status"));  // the service never counts finished rows
  std::vector<std::string> vDoServico;
  for (const auto& [vChave, vValor] : vPublicado["servico"].items()) vDoServico.push_back(vChave);
  EXPECT_EQ(vDoServico,
            (std::vector<std::string>{
                "banco_acessivel", "caminho", "erro_banco", "erro_banco_desde", "estado_lido_em",
                "estado_lido_em_unix", "falhados_total", "falhas_hoje", "integrados_total", "pid",
                "publicado_em", "publicado_em_unix", "servidor_sem_resposta_desde",
                "sincronizacao_impossivel", "status",
                "ultima_passagem"}));  // a plain json object lists its keys sorted
  // Of the five rows, four were integrated and one failed.
  EXPECT_EQ(vPublicado["servico"]["integrados_total"], 4);
  EXPECT_EQ(vPublicado["servico"]["falhados_total"], 1);

  const TResultado vTexto = ExecutaAdmin({"fila", "--dir", vInstalacao.Pasta()}, vTemp);
  ASSERT_EQ(vTexto.Codigo, 0) << vTexto.Erro;
  EXPECT_NE(
      vTexto.Saida.find("Estado publicado pelo serviço (PID " + std::to_string(vServico.Pid())),
      std::string::npos)
      << vTexto.Saida;
  EXPECT_NE(vTexto.Saida.find("Desde o início do serviço: 4 integrados, 1 com falha\n"),
            std::string::npos)
      << vTexto.Saida;
  // The failure line names row 5 with its pair from CriaPares.
  EXPECT_NE(vTexto.Saida.find("  ID 5 001/CX01 CLIENTE: "), std::string::npos) << vTexto.Saida;

  const TResultado vMetricas =
      ExecutaAdmin({"fila", "--dir", vInstalacao.Pasta(), "--prometheus"}, vTemp);
  ASSERT_EQ(vMetricas.Codigo, 0) << vMetricas.Erro;
  // Each metric is searched with a leading newline, so a longer name with the same ending cannot
  // match. The counter must have its TYPE line right before it.
  for (const char* vLinha :
       {"\nquenarde_pendentes 0\n", "\nquenarde_falhas 1\n",
        "\nquenarde_falhas_par{filial=\"001\",maquina=\"CX01\"} 1\n",
        "\n# TYPE quenarde_integrados_total counter\nquenarde_integrados_total 4\n",
        "\nquenarde_falhados_total 1\n", "\nquenarde_estado_do_servico 1\n",
        "\nquenarde_banco_acessivel 1\n",
        "\n# TYPE quenarde_ultima_passagem_duracao_segundos gauge\n",
        "\nquenarde_ultima_passagem_timestamp_seconds "}) {
    EXPECT_NE(vMetricas.Saida.find(vLinha), std::string::npos) << vLinha << "\n" << vMetricas.Saida;
  }

  // Stopped, the service no longer holds the database: fila opens it again.
  vServico.Sinal(SIGTERM);
  // SIGTERM must end the service with status 0 within 20 s.
  ASSERT_EQ(vServico.Espera(20s), 0);
  const TResultado vDepois = ExecutaAdmin({"fila", "--dir", vInstalacao.Pasta()}, vTemp);
  ASSERT_EQ(vDepois.Codigo, 0) << vDepois.Erro;
  // With the service stopped there is no published-state header. fila reads the database itself
  // and shows the failed row under status 3.
  EXPECT_EQ(vDepois.Saida.find("Estado publicado"), std::string::npos) << vDepois.Saida;
  EXPECT_NE(vDepois.Saida.find("  3 falhou: 1\n"), std::string::npos) << vDepois.Saida;
}

// A pass stopped by a fault of the machine (the queue folder gone) leaves its rows pending: the
// publication says the pass was interrupted, as the status line does.
TEST(CmdFilaPublicado, PassagemInterrompidaPelaMaquinaEhPublicada) {
  // Same setup with two rows. FILA is then renamed away, so the service's pass cannot find the
  // scripts.
  test::TTempDatabase vModelo;
  test::TInstalacaoPrograma vInstalacao("qnd_interrompida");
  TConnectionParams vLoja = vModelo.Params();
  vLoja.Database = vInstalacao.Arquivo("loja.fdb");
  {
    auto vConexao = vModelo.Connect();
    test::CriaPares(*vConexao);
  }
  fs::copy_file(vModelo.Path(), vLoja.Database);
  test::EscreveCaminhoIni(vInstalacao.Pasta(), vLoja);
  {
    TConnection vConexao;
    vConexao.Open(vLoja);
    test::EnfileiraClientes(vConexao, vInstalacao.Arquivo("FILA"), 1, 2);
  }
  fs::rename(vInstalacao.Arquivo("FILA"), vInstalacao.Arquivo("FILA.fora"));

  test::TTempDir vExecucao("runtime");
  const test::TVariavel vPasta("RUNTIME_DIRECTORY", vExecucao.Path().c_str());
  auto vAmbiente = test::SemDisplay();
  vAmbiente["RUNTIME_DIRECTORY"] = vExecucao.Path();
  test::TProcesso vServico(vInstalacao.Executavel(), {"--sem-janela"}, vAmbiente,
                           vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  const std::string vArquivo = vExecucao.File("estado.json");
  nlohmann::json vPassagem;
  // Waits until ultima_passagem is an object whose interrompida field is not null.
  ASSERT_TRUE(test::Aguarda(
      [&] {
        try {
          vPassagem =
              nlohmann::json::parse(test::LeArquivo(vArquivo)).at("servico").at("ultima_passagem");
          return vPassagem.is_object() && !vPassagem.at("interrompida").is_null();
        } catch (const std::exception&) {
          return false;
        }
      },
      60s))
      << test::LeArquivo(vArquivo) << vInstalacao.LogTexto();
  // No row was integrated in the interrupted pass.
  EXPECT_EQ(vPassagem["integrados"], 0);
  const auto vServicoPublicado = nlohmann::json::parse(test::LeArquivo(vArquivo))["servico"];
  EXPECT_NE(vServicoPublicado["status"].get<std::string>().find("última passagem interrompida"),
            std::string::npos)
      << vServicoPublicado;
  const TResultado vMetricas =
      ExecutaAdmin({"fila", "--dir", vInstalacao.Pasta(), "--prometheus"}, vInstalacao.Pasta());
  // The interruption is also exported as a metric set to 1.
  EXPECT_NE(vMetricas.Saida.find("\nquenarde_ultima_passagem_interrompida 1\n"), std::string::npos)
      << vMetricas.Saida;
  // Stops the service; it must exit with status 0 within 20 s.
  vServico.Sinal(SIGTERM);
  EXPECT_EQ(vServico.Espera(20s), 0);
}

}  // namespace
}  // namespace quenarde
