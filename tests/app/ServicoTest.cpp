// The headless program as systemd runs it: it says when it is ready, how it is doing and when it
// stops; its errors reach the journal with their priority; settings that can never work fail it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "Instalacao.h"
#include "OuvinteSystemd.h"
#include "support/TempDatabase.h"
#include "support/Texto.h"
#include <quenarde/app/Servico.h>
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>

namespace quenarde {
namespace {

using namespace std::chrono_literals;
using test::Ocorrencias;
using test::TInstalacaoPrograma;
using test::TOuvinteSystemd;
using test::TProcesso;
using test::TTempDatabase;

TEST(Servico, ConfiguracaoQueNuncaFuncionaSaiComCodigo78EOMotivo) {
  TInstalacaoPrograma vInstalacao("qnd_svc_config");  // no caminho.ini at all
  TOuvinteSystemd vSystemd;
  const std::string vErro = vInstalacao.Arquivo("err");
  TProcesso vProcesso(vInstalacao.Executavel(), {"--sem-janela"}, vSystemd.Ambiente(vErro),
                      vInstalacao.Arquivo("out"), vErro);
  EXPECT_EQ(vProcesso.Espera(30s), 78);
  const std::string vSaida = test::LeArquivo(vErro);
  EXPECT_EQ(vSaida.rfind("<3>ERRO [TServico] Caminho do banco de dados não configurado", 0), 0u)
      << vSaida;
  EXPECT_TRUE(vSystemd.Recebeu("STATUS=Caminho do banco de dados não configurado"))
      << vSystemd.Todas();
  EXPECT_FALSE(vSystemd.Recebeu("READY=1")) << vSystemd.Todas();
}

// The database is missing when the service starts: it keeps running and retrying, says why in
// its status and once in the journal, and is ready only once the database is there and opened.
TEST(Servico, ProntoSoComOBancoAbertoStatusAcompanhaEParadaAvisada) {
  TTempDatabase vModelo;
  vModelo.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  vModelo.Execute(
      "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA) "
      "VALUES (1, 1, '001', 'CX01', 'I', 0, 'CLIENTE')");
  TInstalacaoPrograma vInstalacao("qnd_svc_pronto");
  test::GravaArquivo(vInstalacao.Arquivo("FILA/1.json"),
                     R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S",)j"
                     R"j("valor":"INSERT INTO CLIENTE (CODIGO, NOME) VALUES (7, 'x')"}])j");
  TConnectionParams vParametros = vModelo.Params();
  vParametros.Database = vInstalacao.Arquivo("loja.fdb");
  test::EscreveCaminhoIni(vInstalacao.Pasta(), vParametros);

  TOuvinteSystemd vSystemd;
  const std::string vErro = vInstalacao.Arquivo("err");
  TProcesso vProcesso(vInstalacao.Executavel(), {"--sem-janela"}, vSystemd.Ambiente(vErro),
                      vInstalacao.Arquivo("out"), vErro);
  ASSERT_TRUE(vSystemd.Aguarda("STATUS=Banco de dados inacessível desde ", 20s))
      << vSystemd.Todas() << test::LeArquivo(vErro);
  // Three ticks, three errors in the log, one in the journal.
  ASSERT_TRUE(test::Aguarda(
      [&] { return Ocorrencias(vInstalacao.LogTexto(), "Falha ao processar pendências") >= 3; },
      30s))
      << vInstalacao.LogTexto();
  const std::string vJournal = test::LeArquivo(vErro);
  EXPECT_EQ(Ocorrencias(vJournal, "<3>ERRO [TDMFilaIntegracao] Falha ao processar pendências: "), 1)
      << vJournal;
  EXPECT_FALSE(vSystemd.Recebeu("READY=1")) << vSystemd.Todas();
  EXPECT_EQ(vProcesso.Espera(0ms), std::nullopt) << "the service gave up";

  std::filesystem::copy_file(vModelo.Path(), vParametros.Database);
  ASSERT_TRUE(vSystemd.Aguarda("READY=1", 20s)) << vSystemd.Todas() << vInstalacao.LogTexto();
  ASSERT_TRUE(vSystemd.Aguarda("(1 integrados, 0 com falha); falhas hoje: 0", 30s))
      << vSystemd.Todas() << vInstalacao.LogTexto();
  EXPECT_TRUE(vSystemd.Aguarda("WATCHDOG=1", 10s)) << vSystemd.Todas();

  vProcesso.Sinal(SIGTERM);
  EXPECT_EQ(vProcesso.Espera(20s), 0);
  EXPECT_GT(vSystemd.Indice("STOPPING=1"), vSystemd.Indice("READY=1")) << vSystemd.Todas();

  TConnection vConexao;
  vConexao.Open(vParametros);
  TQuery vQuery(vConexao);
  vQuery.SetSQL("SELECT COUNT(*) FROM CLIENTE WHERE CODIGO = 7");
  vQuery.Open();
  EXPECT_EQ(vQuery.Fields(0).AsInteger(), 1);
}

// A store without MvIntegTemp never drains: the status line says why, right after the count, and
// the journal has the line once.
TEST(Servico, TabelaDeSincronizacaoAusenteNoStatus) {
  TTempDatabase vModelo;
  vModelo.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  vModelo.Execute(
      "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA) "
      "VALUES (1, 1, '001', 'CX01', 'I', 0, 'CLIENTE')");
  vModelo.Execute("DROP TABLE MvIntegTemp");
  TInstalacaoPrograma vInstalacao("qnd_svc_sinc");
  test::GravaArquivo(vInstalacao.Arquivo("FILA/1.json"),
                     R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S",)j"
                     R"j("valor":"INSERT INTO CLIENTE (CODIGO, NOME) VALUES (7, 'x')"}])j");
  TConnectionParams vParametros = vModelo.Params();
  std::filesystem::copy_file(vModelo.Path(), vInstalacao.Arquivo("loja.fdb"));
  vParametros.Database = vInstalacao.Arquivo("loja.fdb");
  test::EscreveCaminhoIni(vInstalacao.Pasta(), vParametros);

  TOuvinteSystemd vSystemd;
  const std::string vErro = vInstalacao.Arquivo("err");
  TProcesso vProcesso(vInstalacao.Executavel(), {"--sem-janela"}, vSystemd.Ambiente(vErro),
                      vInstalacao.Arquivo("out"), vErro);
  EXPECT_TRUE(vSystemd.Aguarda(
      "STATUS=Pendentes: 1; Sincronização com as outras filiais impossível: a tabela MvIntegTemp "
      "não existe. Nenhum lote",
      30s))
      << vSystemd.Todas() << vInstalacao.LogTexto();
  vProcesso.Sinal(SIGTERM);
  EXPECT_EQ(vProcesso.Espera(20s), 0);
  EXPECT_EQ(Ocorrencias(test::LeArquivo(vErro),
                        "ERRO [TThreadFila] Sincronização com as outras filiais impossível: "),
            1)
      << test::LeArquivo(vErro);
}

// The watchdog's rule: pings while nothing is under way, while a call waits within its bound, or
// while calls keep answering; none once a call outlived its abort or nothing answered for long.
TEST(Servico, WatchdogSoComProgresso) {
  using TRelogio = std::chrono::steady_clock;
  const TRelogio::time_point t = TRelogio::now();
  auto Chamadas = [&](int pEmCurso, std::optional<TRelogio::duration> pResposta, bool pPresa) {
    TDatabaseCalls vChamadas;
    vChamadas.InProgress = pEmCurso;
    if (pEmCurso > 0) vChamadas.OldestStart = t - 30s;
    if (pResposta) vChamadas.LastAnswer = t - *pResposta;
    vChamadas.Stuck = pPresa;
    return vChamadas;
  };
  const struct {
    const char* Caso;
    TDatabaseCalls Chamadas;
    std::optional<TRelogio::time_point> OcupadoDesde;
    bool Progride;
  } vCasos[] = {
      {"ocioso", Chamadas(0, 600s, false), std::nullopt, true},
      {"ocioso com uma chamada presa", Chamadas(1, 600s, true), std::nullopt, false},
      {"chamada dentro do limite", Chamadas(1, 600s, false), t - 600s, true},
      {"chamada presa", Chamadas(1, 1s, true), t - 600s, false},
      {"respostas recentes", Chamadas(0, 1s, false), t - 600s, true},
      {"ocupado há pouco", Chamadas(0, std::nullopt, false), t - 10s, true},
      {"sem resposta há 89 s", Chamadas(0, 89s, false), t - 600s, true},
      {"sem resposta há 90 s", Chamadas(0, 90s, false), t - 600s, false},
      {"ocupado há 90 s sem nenhuma resposta", Chamadas(0, std::nullopt, false), t - 90s, false},
  };
  for (const auto& vCaso : vCasos) {
    EXPECT_EQ(TrabalhoProgride(vCaso.Chamadas, vCaso.OcupadoDesde, t), vCaso.Progride)
        << vCaso.Caso;
  }
}

}  // namespace
}  // namespace quenarde
