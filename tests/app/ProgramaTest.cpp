// The built program as a real process: options, the single-instance guard, the headless modes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "Instalacao.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

namespace quenarde {
namespace {

using namespace std::chrono_literals;
using test::TInstalacaoPrograma;
using test::TProcesso;
using test::TTempDatabase;

// After start-up has passed the guard, the headless loop blocks SIGINT and SIGTERM and reads them
// through a signalfd: an open signalfd shows that the process is past the guard and waiting. The
// signal mask alone is no proof: it is briefly full while the log's writer thread is created.
bool AguardandoSinais(pid_t pPid) {
  const std::string vPasta = "/proc/" + std::to_string(pPid) + "/fd";
  std::error_code vErro;
  for (const auto& vEntrada : std::filesystem::directory_iterator(vPasta, vErro)) {
    if (std::filesystem::read_symlink(vEntrada.path(), vErro).string() == "anon_inode:[signalfd]")
      return true;
  }
  return false;
}

int Conta(const TTempDatabase& pBanco, const std::string& pSql) {
  auto vConexao = pBanco.Connect();
  TQuery vQuery(*vConexao);
  vQuery.SetSQL(pSql);
  vQuery.Open();
  return vQuery.Fields(0).AsInteger();
}

// Script file of a row that inserts client pId.
std::string ScriptCliente(int pId) {
  const std::string vId = std::to_string(pId);
  return R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S",)j"
         R"j("valor":"INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:CODIGO, :NOME)"},)j"
         R"j({"nome":"CODIGO","tipo":"I","valor":")j" +
         vId + R"j("},{"nome":"NOME","tipo":"S","valor":"Cliente )j" + vId + R"j("}])j";
}

TEST(Programa, OpcaoDesconhecidaMostraUsoESai2) {
  TInstalacaoPrograma vInstalacao("qnd_opcao");
  TProcesso vProcesso(vInstalacao.Executavel(), {"--janela-grande"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  EXPECT_EQ(vProcesso.Espera(10s), 2);
  EXPECT_NE(test::LeArquivo(vInstalacao.Arquivo("err")).find("uso: quenarde"), std::string::npos);
  EXPECT_FALSE(vInstalacao.TemLog());
}

TEST(Programa, SegundaInstanciaSaiNaHoraSemLogEASigtermEncerraAPrimeira) {
  // Names of this run only: a copy left running by another run must not count.
  const std::string vNome = "qnd_guarda_" + std::to_string(::getpid());
  std::string vOutraCaixa = vNome;
  vOutraCaixa.replace(0, 10, "QND_Guarda");
  TInstalacaoPrograma vPrimeira(vNome);
  TProcesso vRodando(vPrimeira.Executavel(), {"--sem-janela"}, test::SemDisplay(),
                     vPrimeira.Arquivo("out"), vPrimeira.Arquivo("err"));
  ASSERT_TRUE(test::Aguarda([&] { return AguardandoSinais(vRodando.Pid()); }, 10s));

  // Same file name in another folder, also in another letter case: another copy.
  for (const std::string& vCopia : {vNome, vOutraCaixa}) {
    TInstalacaoPrograma vSegunda(vCopia);
    const auto vInicio = std::chrono::steady_clock::now();
    TProcesso vProcesso(vSegunda.Executavel(), {"--esvaziar"}, test::SemDisplay(),
                        vSegunda.Arquivo("out"), vSegunda.Arquivo("err"));
    EXPECT_EQ(vProcesso.Espera(10s), 0) << vCopia;
    EXPECT_LT(std::chrono::steady_clock::now() - vInicio, 3s) << vCopia;
    EXPECT_FALSE(vSegunda.TemLog()) << vCopia;
    EXPECT_EQ(test::LeArquivo(vSegunda.Arquivo("err")), "") << vCopia;
  }
  EXPECT_FALSE(vRodando.Espera(0ms).has_value());  // the first copy is not disturbed

  // Another file name is another program for the guard.
  TInstalacaoPrograma vOutroNome(vNome + "x");
  TProcesso vOutro(vOutroNome.Executavel(), {"--sem-janela"}, test::SemDisplay(),
                   vOutroNome.Arquivo("out"), vOutroNome.Arquivo("err"));
  EXPECT_TRUE(test::Aguarda([&] { return AguardandoSinais(vOutro.Pid()); }, 10s));
  vOutro.Sinal(SIGINT);
  EXPECT_EQ(vOutro.Espera(10s), 0);

  vRodando.Sinal(SIGTERM);
  EXPECT_EQ(vRodando.Espera(10s), 0);
  EXPECT_NE(vPrimeira.Log().find("**** Log finalizado ****"), std::string::npos);
}

TEST(Programa, SemDisplayRodaSemJanelaAteSigterm) {
  TTempDatabase vBanco;
  TInstalacaoPrograma vInstalacao("qnd_semdisplay");
  vInstalacao.ApontaPara(vBanco);
  // No option and no display: the headless scheduler, not a failing window.
  TProcesso vProcesso(vInstalacao.Executavel(), {}, test::SemDisplay(), vInstalacao.Arquivo("out"),
                      vInstalacao.Arquivo("err"));
  ASSERT_TRUE(test::Aguarda(
      [&] { return vInstalacao.Log().find("Verificando Fila de Pend") != std::string::npos; }, 15s))
      << test::LeArquivo(vInstalacao.Arquivo("err"));
  vProcesso.Sinal(SIGTERM);
  EXPECT_EQ(vProcesso.Espera(10s), 0);
  const std::string vLog = vInstalacao.Log();
  EXPECT_NE(vLog.find(" v.29.07ri0 "), std::string::npos) << vLog;
  EXPECT_NE(vLog.find("**** Log finalizado ****"), std::string::npos) << vLog;
}

// 120 pending rows of one pair: passes of at most 50 rows each, until a pass finds nothing.
TEST(Programa, EsvaziarDrenaAFilaEmTresPassagens) {
  TTempDatabase vBanco;
  TInstalacaoPrograma vInstalacao("qnd_esvaziar");
  vInstalacao.ApontaPara(vBanco);
  vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  for (int vId = 1; vId <= 120; ++vId) {
    vBanco.Execute(
        "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA) "
        "VALUES (" +
        std::to_string(vId) + ", " + std::to_string(vId) + ", '001', 'CX01', 'I', 0, 'CLIENTE')");
    test::GravaArquivo(vInstalacao.Arquivo("FILA/" + std::to_string(vId) + ".json"),
                       ScriptCliente(vId));
  }

  TProcesso vProcesso(vInstalacao.Executavel(), {"--esvaziar"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  ASSERT_EQ(vProcesso.Espera(120s), 0) << test::LeArquivo(vInstalacao.Arquivo("err"));

  // stderr is no terminal here: the summary line only.
  const std::string vErro = test::LeArquivo(vInstalacao.Arquivo("err"));
  EXPECT_EQ(vErro.rfind("quenarde: 120 integrados, 0 com falha, 0 pendentes, ", 0), 0u) << vErro;
  EXPECT_EQ(std::count(vErro.begin(), vErro.end(), '\n'), 1) << vErro;
  EXPECT_EQ(vErro.find('\r'), std::string::npos) << vErro;
  EXPECT_EQ(Conta(vBanco, "SELECT COUNT(*) FROM CLIENTE"), 120);
  EXPECT_EQ(Conta(vBanco, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(vInstalacao.Arquivo("FILA")));
  const std::string vLog = vInstalacao.Log();
  auto Ocorrencias = [&vLog](const std::string& pTexto) {
    int vTotal = 0;
    for (auto vPos = vLog.find(pTexto); vPos != std::string::npos;
         vPos = vLog.find(pTexto, vPos + 1)) {
      ++vTotal;
    }
    return vTotal;
  };
  EXPECT_EQ(Ocorrencias("Integrando 50 registros"), 2) << vLog;
  EXPECT_EQ(Ocorrencias("Integrando 20 registros"), 1) << vLog;
  EXPECT_EQ(Ocorrencias("Iniciando Thread de Integra"), 4);  // three passes with work, one without
}

// A row whose status cannot be written back stays pending after every pass: the drain stops
// with exit 1 and names it instead of looping until killed. The row behind it is integrated.
TEST(Programa, EsvaziarTerminaQuandoUmaPassagemNaoAlteraNada) {
  TTempDatabase vBanco;
  TInstalacaoPrograma vInstalacao("qnd_esvaziar_parado");
  vInstalacao.ApontaPara(vBanco);
  vBanco.Execute("CREATE EXCEPTION E_STATUS 'status recusado'");
  vBanco.Execute(
      "CREATE TRIGGER RECUSA_STATUS FOR FILAINTEGOFFLINE BEFORE UPDATE AS BEGIN "
      "IF (OLD.TABELA = 'RECUSA') THEN EXCEPTION E_STATUS; END");
  vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  for (int vId = 1; vId <= 2; ++vId) {
    vBanco.Execute(
        "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA) "
        "VALUES (" +
        std::to_string(vId) + ", 1, '001', 'CX01', 'I', 0, '" + (vId == 1 ? "RECUSA" : "CLIENTE") +
        "')");
    test::GravaArquivo(vInstalacao.Arquivo("FILA/" + std::to_string(vId) + ".json"),
                       ScriptCliente(vId));
  }

  TProcesso vProcesso(vInstalacao.Executavel(), {"--esvaziar"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  EXPECT_EQ(vProcesso.Espera(60s), 1);
  const std::string vErro = test::LeArquivo(vInstalacao.Arquivo("err"));
  EXPECT_NE(vErro.find("ID 1 (001/CX01)"), std::string::npos) << vErro;
  EXPECT_EQ(vErro.find("ID 2 "), std::string::npos) << vErro;
  EXPECT_EQ(Conta(vBanco, "SELECT COUNT(*) FROM CLIENTE WHERE CODIGO = 2"), 1);
  EXPECT_EQ(Conta(vBanco, "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = 1"), 0);
}

TEST(Programa, DiasLogApagaLogsAntigosDoPrograma) {
  TTempDatabase vBanco;
  const struct {
    std::string Valor;
    bool Apaga;
  } vCasos[] = {{"3", true}, {"tres", false}, {"0", false}};
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Valor);
    TInstalacaoPrograma vInstalacao("qnd_retencao");
    vInstalacao.ApontaPara(vBanco);
    std::ofstream(vInstalacao.Arquivo("caminho.ini"), std::ios::app)
        << "[QUENARDE]\r\nDIAS_LOG=" << vCaso.Valor << "\r\n";
    std::filesystem::create_directory(vInstalacao.Arquivo("log"));
    test::GravaArquivo(vInstalacao.Arquivo("log/Logqnd_retencao20000101.txt"), "velho\r\n");
    test::GravaArquivo(vInstalacao.Arquivo("log/LogOutro20000101.txt"), "de outro\r\n");

    TProcesso vProcesso(vInstalacao.Executavel(), {"--esvaziar"}, test::SemDisplay(),
                        vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
    ASSERT_EQ(vProcesso.Espera(60s), 0) << test::LeArquivo(vInstalacao.Arquivo("err"));
    EXPECT_NE(std::filesystem::exists(vInstalacao.Arquivo("log/Logqnd_retencao20000101.txt")),
              vCaso.Apaga);
    EXPECT_TRUE(std::filesystem::exists(vInstalacao.Arquivo("log/LogOutro20000101.txt")));
    const bool vAvisou = vInstalacao.Log().find("lido em caminho.ini [QUENARDE] DIAS_LOG=" +
                                                vCaso.Valor) != std::string::npos;
    EXPECT_EQ(vAvisou, vCaso.Valor == "tres");
  }
}

TEST(Programa, EsvaziarSemConfiguracaoFalhaComMensagem) {
  TInstalacaoPrograma vInstalacao("qnd_semconfig");
  TProcesso vProcesso(vInstalacao.Executavel(), {"--esvaziar"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  EXPECT_EQ(vProcesso.Espera(30s), 1);
  EXPECT_NE(test::LeArquivo(vInstalacao.Arquivo("err")).find("Caminho do banco de dados n"),
            std::string::npos);
}

}  // namespace
}  // namespace quenarde
