// The built program as a real process: options, the single-instance guard, the headless modes.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Instalacao.h"
#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>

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
  vPrimeira.ApontaParaBancoAusente();
  TProcesso vRodando(vPrimeira.Executavel(), {"--sem-janela"}, test::SemDisplay(),
                     vPrimeira.Arquivo("out"), vPrimeira.Arquivo("err"));
  ASSERT_TRUE(test::Aguarda([&] { return AguardandoSinais(vRodando.Pid()); }, 10s));

  // Same file name in another folder, also in another letter case: another copy. Started plainly
  // it leaves at once and in silence; asked to drain, it says it did not and exits 3.
  for (const std::string& vCopia : {vNome, vOutraCaixa}) {
    TInstalacaoPrograma vSegunda(vCopia);
    for (const char* vOpcao : {"--sem-janela", "--esvaziar"}) {
      const bool vEsvaziar = std::string(vOpcao) == "--esvaziar";
      const auto vInicio = std::chrono::steady_clock::now();
      TProcesso vProcesso(vSegunda.Executavel(), {vOpcao}, test::SemDisplay(),
                          vSegunda.Arquivo("out"), vSegunda.Arquivo("err"));
      EXPECT_EQ(vProcesso.Espera(10s), vEsvaziar ? 3 : 0) << vCopia << vOpcao;
      EXPECT_LT(std::chrono::steady_clock::now() - vInicio, 3s) << vCopia << vOpcao;
      EXPECT_FALSE(vSegunda.TemLog()) << vCopia << vOpcao;
      EXPECT_EQ(test::LeArquivo(vSegunda.Arquivo("err")),
                vEsvaziar ? "quenarde: outra cópia do programa já está em execução; a fila não foi "
                            "esvaziada por esta\n"
                          : "")
          << vCopia << vOpcao;
    }
  }
  EXPECT_FALSE(vRodando.Espera(0ms).has_value());  // the first copy is not disturbed

  // Another file name is another program for the guard.
  TInstalacaoPrograma vOutroNome(vNome + "x");
  vOutroNome.ApontaParaBancoAusente();
  TProcesso vOutro(vOutroNome.Executavel(), {"--sem-janela"}, test::SemDisplay(),
                   vOutroNome.Arquivo("out"), vOutroNome.Arquivo("err"));
  EXPECT_TRUE(test::Aguarda([&] { return AguardandoSinais(vOutro.Pid()); }, 10s));
  vOutro.Sinal(SIGINT);
  EXPECT_EQ(vOutro.Espera(10s), 0);

  vRodando.Sinal(SIGTERM);
  EXPECT_EQ(vRodando.Espera(10s), 0);
  EXPECT_NE(vPrimeira.Log().find("**** Log finalizado ****"), std::string::npos);
}

constexpr uid_t Nobody = 65534;

// A folder the unprivileged account can enter and read (test folders are private to root).
void AbrePara(const std::string& pPasta) {
  std::filesystem::permissions(pPasta, std::filesystem::perms(0755));
}

// Another account's process with the program's file name (a copy of sleep) never counts as a
// copy: the drain runs. The unit's Restart= would not help a service that left with 0.
TEST(Programa, ProcessoDeOutraContaComOMesmoNomeNaoSeguraOPrograma) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another account";
  const std::string vNome = "qnd_outraconta_" + std::to_string(::getpid());
  test::TTempDir vPastaAlheia("qnd-alheia");
  AbrePara(vPastaAlheia.Path());
  std::filesystem::copy_file("/usr/bin/sleep", vPastaAlheia.File(vNome));
  TProcesso vAlheio(vPastaAlheia.File(vNome), {"60"}, {}, "/dev/null", "/dev/null", Nobody);
  ASSERT_TRUE(test::Aguarda(
      [&] {
        std::error_code vErro;
        return std::filesystem::read_symlink("/proc/" + std::to_string(vAlheio.Pid()) + "/exe",
                                             vErro)
                   .filename() == vNome;
      },
      10s));

  TTempDatabase vBanco;
  TInstalacaoPrograma vInstalacao(vNome);
  vInstalacao.ApontaPara(vBanco);
  TProcesso vProcesso(vInstalacao.Executavel(), {"--esvaziar"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  EXPECT_EQ(vProcesso.Espera(60s), 0);
  const std::string vErro = test::LeArquivo(vInstalacao.Arquivo("err"));
  EXPECT_EQ(vErro.rfind("quenarde: 0 integrados, 0 com falha, 0 pendentes", 0), 0u) << vErro;
}

// The service's copy (here: the unprivileged account) holds the lock file of its runtime folder;
// root, starting the program by hand, sees the lock and does not run beside it, although the
// service is another account's process.
TEST(Programa, TravaNaPastaDeExecucaoValeEntreContas) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another account";
  const std::string vNome = "qnd_trava_" + std::to_string(::getpid());
  test::TTempDir vExecucao("qnd-run");
  AbrePara(vExecucao.Path());
  ASSERT_EQ(::chown(vExecucao.Path().c_str(), Nobody, Nobody), 0);
  // FIREBIRD_LOCK: this process's own lock folder (root's), which the other account must not
  // inherit.
  const std::map<std::string, std::optional<std::string>> vAmbiente = {
      {"DISPLAY", std::nullopt},
      {"WAYLAND_DISPLAY", std::nullopt},
      {"FIREBIRD_LOCK", std::nullopt},
      {"RUNTIME_DIRECTORY", vExecucao.Path()}};

  TInstalacaoPrograma vServico(vNome);
  vServico.ApontaParaBancoAusente();
  AbrePara(vServico.Pasta());
  TProcesso vRodando(vServico.Executavel(), {"--sem-janela"}, vAmbiente, "/dev/null", "/dev/null",
                     Nobody);
  ASSERT_TRUE(test::Aguarda([&] { return AguardandoSinais(vRodando.Pid()); }, 10s));
  struct stat vTrava {};
  ASSERT_EQ(::stat(vExecucao.File(vNome + ".lock").c_str(), &vTrava), 0);
  EXPECT_EQ(vTrava.st_uid, Nobody);
  EXPECT_EQ(vTrava.st_mode & 07777, 0600u);

  TInstalacaoPrograma vManual(vNome);
  TProcesso vEsvaziar(vManual.Executavel(), {"--esvaziar"}, vAmbiente, vManual.Arquivo("out"),
                      vManual.Arquivo("err"));
  EXPECT_EQ(vEsvaziar.Espera(10s), 3) << test::LeArquivo(vManual.Arquivo("err"));
  EXPECT_FALSE(vRodando.Espera(0ms).has_value());
  vRodando.Sinal(SIGTERM);
  EXPECT_EQ(vRodando.Espera(10s), 0);
}

// The embedded engine's lock folder is refused unless it is a real folder of the effective user
// that no one else may enter; and a folder another account planted under the old predictable
// name in TMPDIR is not ours to use: the program makes its own where no one else can.
TEST(Programa, PastaDeTravasDoFirebirdAlheiaOuAbertaERecusada) {
  TTempDatabase vBanco;
  test::TTempDir vTmp("qnd-tmp");
  const std::string vAberta = vTmp.File("aberta");
  std::filesystem::create_directory(vAberta);
  std::filesystem::permissions(vAberta, std::filesystem::perms(0777));
  const std::string vLegivel = vTmp.File("legivel");
  std::filesystem::create_directory(vLegivel);
  std::filesystem::permissions(vLegivel, std::filesystem::perms(0750));
  struct TCaso {
    std::map<std::string, std::optional<std::string>> Ambiente;
    std::string Motivo;  // empty: drains
  };
  std::vector<TCaso> vCasos = {
      {{{"FIREBIRD_LOCK", vAberta}}, "outros usuários podem alterá-la (modo 0777)"},
      {{{"FIREBIRD_LOCK", vLegivel}}, "outros usuários podem entrar nela (modo 0750)"}};
  if (::geteuid() == 0) {
    const std::string vAlheia = vTmp.File("quenarde-fb-lock-0");
    std::filesystem::create_directory(vAlheia);
    ASSERT_EQ(::chown(vAlheia.c_str(), Nobody, Nobody), 0);
    vCasos.push_back({{{"FIREBIRD_LOCK", std::nullopt}, {"TMPDIR", vTmp.Path()}}, ""});
  }
  for (TCaso& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Motivo);
    TInstalacaoPrograma vInstalacao("qnd_fblock");
    vInstalacao.ApontaPara(vBanco);
    vCaso.Ambiente.insert({"DISPLAY", std::nullopt});
    TProcesso vProcesso(vInstalacao.Executavel(), {"--esvaziar"}, vCaso.Ambiente,
                        vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
    const std::optional<int> vCodigo = vProcesso.Espera(60s);
    const std::string vErro = test::LeArquivo(vInstalacao.Arquivo("err"));
    if (vCaso.Motivo.empty()) {
      EXPECT_EQ(vCodigo, 0) << vErro;
      continue;
    }
    EXPECT_EQ(vCodigo, 1);
    EXPECT_NE(vErro.find("Pasta de travas do Firebird embutido recusada"), std::string::npos)
        << vErro;
    EXPECT_NE(vErro.find(vCaso.Motivo), std::string::npos) << vErro;
  }
}

// A site key that cannot be read stops the program with the file's name, before a login with
// another key: a drain by hand fails (1), the service does not start (78: settings that cannot
// work, not restarted).
TEST(Programa, ChaveDoSiteIlegivelParaComONomeDoArquivo) {
  TTempDatabase vBanco;
  test::TTempDir vCredenciais("qnd-cred");
  std::filesystem::create_directory(vCredenciais.File("chave-cifra"));
  const std::string vMotivo =
      "Não foi possível ler a chave de cifra do site em " + vCredenciais.File("chave-cifra");
  for (const auto& [vModo, vEsperado] :
       {std::pair{"--esvaziar", 1}, std::pair{"--sem-janela", 78}}) {
    SCOPED_TRACE(vModo);
    TInstalacaoPrograma vInstalacao("qnd_chave");
    vInstalacao.ApontaPara(vBanco);
    TProcesso vProcesso(vInstalacao.Executavel(), {vModo},
                        {{"DISPLAY", std::nullopt}, {"CREDENTIALS_DIRECTORY", vCredenciais.Path()}},
                        vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
    EXPECT_EQ(vProcesso.Espera(60s), vEsperado);
    const std::string vErro = test::LeArquivo(vInstalacao.Arquivo("err"));
    EXPECT_NE(vErro.find(vMotivo), std::string::npos) << vErro;
  }
}

// SIGTERM right after a pass committed a batch of 3000 rows, while the background deletion of
// their scripts runs: the program ends only once every committed row's script is gone.
TEST(Programa, SigtermTerminaDeApagarOsScriptsDasLinhasConfirmadas) {
  constexpr int Linhas = 3000;
  TTempDatabase vBanco;
  TInstalacaoPrograma vInstalacao("qnd_parada");
  vInstalacao.ApontaPara(vBanco);
  std::ofstream(vInstalacao.Arquivo("caminho.ini"), std::ios::app)
      << "[QUENARDE]\r\nLIMITE_POR_PAR=" << Linhas << "\r\n";
  vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  vBanco.Execute(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(Linhas) +
      ") DO BEGIN INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, "
      "TABELA) VALUES (:I, :I, '001', 'CX01', 'I', 0, 'CLIENTE'); I = I + 1; END END");
  for (int vId = 1; vId <= Linhas; ++vId) {
    test::GravaArquivo(vInstalacao.Arquivo("FILA/" + std::to_string(vId) + ".json"),
                       ScriptCliente(vId));
  }
  auto Scripts = [&vInstalacao] {
    int vTotal = 0;
    std::error_code vErro;
    for (std::filesystem::directory_iterator vItem(vInstalacao.Arquivo("FILA"), vErro), vFim;
         !vErro && vItem != vFim; vItem.increment(vErro)) {
      ++vTotal;
    }
    return vTotal;
  };

  TProcesso vProcesso(vInstalacao.Executavel(), {"--sem-janela"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  const auto vPrazo = std::chrono::steady_clock::now() + 120s;
  while (Scripts() == Linhas && std::chrono::steady_clock::now() < vPrazo) {
    std::this_thread::sleep_for(1ms);
  }
  vProcesso.Sinal(SIGTERM);
  ASSERT_EQ(vProcesso.Espera(60s), 0) << test::LeArquivo(vInstalacao.Arquivo("err"));
  const int vPendentes = Conta(vBanco, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0");
  EXPECT_LT(vPendentes, Linhas) << "no batch was committed";
  EXPECT_EQ(Scripts(), vPendentes);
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
  std::string vDetalhe;
  EXPECT_TRUE(test::TodasAsThreadsBloqueiamSinaisDeFim(vProcesso.Pid(), vDetalhe)) << vDetalhe;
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
  EXPECT_NE(vErro.find("quenarde: 1 integrados, 0 com falha, 1 pendentes, "), std::string::npos)
      << vErro;
  EXPECT_NE(vErro.find("1 continuam pendentes (veja o log): ID 1 (001/CX01)"), std::string::npos)
      << vErro;
  EXPECT_EQ(vErro.find("ID 2 "), std::string::npos) << vErro;
  EXPECT_EQ(Conta(vBanco, "SELECT COUNT(*) FROM CLIENTE WHERE CODIGO = 2"), 1);
  EXPECT_EQ(Conta(vBanco, "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = 1"), 0);
}

// A careless producer's backlog: scripts that delete or mark other queue rows, one that fails on
// its data. The drain ends by itself: every other row applied once, those three failed, nothing
// pending, and only rows given their final status counted.
TEST(Programa, EsvaziarComScriptsQueMexemNaFilaTermina) {
  constexpr int Linhas = 120;
  TTempDatabase vBanco;
  TInstalacaoPrograma vInstalacao("qnd_esvaziar_descuidado");
  vInstalacao.ApontaPara(vBanco);
  vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  vBanco.Execute(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(Linhas) +
      ") DO BEGIN INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, "
      "TABELA) VALUES (:I, :I, '001', 'CX01', 'I', 0, 'CLIENTE'); I = I + 1; END END");
  for (int vId = 1; vId <= Linhas; ++vId) {
    std::string vScript = ScriptCliente(vId);
    if (vId == 2 || vId == 52) {
      vScript = R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":"DELETE FROM )j"
                R"j(FILAINTEGOFFLINE WHERE ID = )j" +
                std::to_string(vId + 1) + R"j("}])j";
    } else if (vId == 4) {
      vScript = R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":"UPDATE FILAINTEGOFFLINE )j"
                R"j(SET STATUS = 1 WHERE ID = 5"}])j";
    } else if (vId == 6) {
      vScript = ScriptCliente(1);  // the same key again
    }
    test::GravaArquivo(vInstalacao.Arquivo("FILA/" + std::to_string(vId) + ".json"), vScript);
  }

  TProcesso vProcesso(vInstalacao.Executavel(), {"--esvaziar"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  ASSERT_EQ(vProcesso.Espera(120s), 0) << test::LeArquivo(vInstalacao.Arquivo("err"));
  const std::string vErro = test::LeArquivo(vInstalacao.Arquivo("err"));
  EXPECT_EQ(vErro.rfind("quenarde: 116 integrados, 4 com falha, 0 pendentes, ", 0), 0u) << vErro;
  EXPECT_EQ(Conta(vBanco, "SELECT COUNT(*) FROM FILAINTEGOFFLINE"), Linhas);
  EXPECT_EQ(Conta(vBanco,
                  "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 3 AND ID IN "
                  "(2, 4, 6, 52)"),
            4);
  EXPECT_EQ(Conta(vBanco, "SELECT COUNT(*) FROM CLIENTE"), 116);
  int vScripts = 0;
  for ([[maybe_unused]] const auto& vItem :
       std::filesystem::directory_iterator(vInstalacao.Arquivo("FILA"))) {
    ++vScripts;
  }
  EXPECT_EQ(vScripts, 4);
}

// Queues Linhas rows of one pair (001/CX01), each inserting its own client, with their scripts.
void Backlog(const TTempDatabase& pBanco, const TInstalacaoPrograma& pInstalacao, int pLinhas) {
  pBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  pBanco.Execute(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(pLinhas) +
      ") DO BEGIN INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, "
      "TABELA) VALUES (:I, :I, '001', 'CX01', 'I', 0, 'CLIENTE'); I = I + 1; END END");
  for (int vId = 1; vId <= pLinhas; ++vId) {
    test::GravaArquivo(pInstalacao.Arquivo("FILA/" + std::to_string(vId) + ".json"),
                       ScriptCliente(vId));
  }
}

int Scripts(const TInstalacaoPrograma& pInstalacao) {
  int vTotal = 0;
  std::error_code vErro;
  for (std::filesystem::directory_iterator vItem(pInstalacao.Arquivo("FILA"), vErro), vFim;
       !vErro && vItem != vFim; vItem.increment(vErro)) {
    ++vTotal;
  }
  return vTotal;
}

// SIGTERM while a drain runs: no library's handler takes it (every thread blocks it); the pass
// commits the batch it is working on and starts no other, and the drain ends with 143 after its
// summary. Nothing committed keeps its script; nothing is half applied.
TEST(Programa, SigtermNoEsvaziarTerminaDepoisDoLoteEmCurso) {
  constexpr int Linhas = 5000;
  TTempDatabase vBanco;
  TInstalacaoPrograma vInstalacao("qnd_esvaziar_sigterm");
  vInstalacao.ApontaPara(vBanco);
  Backlog(vBanco, vInstalacao, Linhas);

  TProcesso vProcesso(vInstalacao.Executavel(), {"--esvaziar"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  ASSERT_TRUE(test::Aguarda([&] { return Scripts(vInstalacao) < Linhas; }, 120s))
      << test::LeArquivo(vInstalacao.Arquivo("err"));
  std::string vDetalhe;
  EXPECT_TRUE(test::TodasAsThreadsBloqueiamSinaisDeFim(vProcesso.Pid(), vDetalhe)) << vDetalhe;
  vProcesso.Sinal(SIGTERM);
  ASSERT_EQ(vProcesso.Espera(60s), 143) << test::LeArquivo(vInstalacao.Arquivo("err"));

  const std::string vErro = test::LeArquivo(vInstalacao.Arquivo("err"));
  EXPECT_NE(vErro.find("quenarde: interrompido por SIGTERM depois do lote em curso\n"),
            std::string::npos)
      << vErro;
  const int vPendentes = Conta(vBanco, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0");
  EXPECT_GT(vPendentes, 0) << "the drain went on to the end";
  EXPECT_EQ(Conta(vBanco, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 1"),
            Linhas - vPendentes);
  EXPECT_EQ(Conta(vBanco, "SELECT COUNT(*) FROM CLIENTE"), Linhas - vPendentes);
  EXPECT_EQ(Scripts(vInstalacao), vPendentes);
  EXPECT_NE(vErro.find(" " + std::to_string(vPendentes) + " pendentes, "), std::string::npos)
      << vErro;
}

// The scripts that integrated rows left behind (a deletion that failed, a crash after a commit)
// go at the service's start and at a drain's end, even with nothing pending; a pending, failed or
// unknown row's file stays.
TEST(Programa, OrfaosDeRegistrosIntegradosSaoApagados) {
  TTempDatabase vBanco;
  for (const char* vModo : {"--esvaziar", "--sem-janela"}) {
    SCOPED_TRACE(vModo);
    TInstalacaoPrograma vInstalacao(std::string("qnd_orfaos") + (vModo[2] == 'e' ? "_e" : "_s"));
    vInstalacao.ApontaPara(vBanco);
    vBanco.Execute("DELETE FROM FILAINTEGOFFLINE");
    vBanco.Execute(
        "INSERT INTO FILAINTEGOFFLINE (ID, CODEMPRESA, MAQUINA, STATUS) VALUES (1, '009', 'X', 1)");
    vBanco.Execute(
        "INSERT INTO FILAINTEGOFFLINE (ID, CODEMPRESA, MAQUINA, STATUS) VALUES (2, '009', 'X', 3)");
    vBanco.Execute(
        "INSERT INTO FILAINTEGOFFLINE (ID, CODEMPRESA, MAQUINA, STATUS) VALUES (3, '009', 'X', 0)");
    for (int vId = 1; vId <= 4; ++vId) {
      test::GravaArquivo(vInstalacao.Arquivo("FILA/" + std::to_string(vId) + ".json"), "[]");
    }
    TProcesso vProcesso(vInstalacao.Executavel(), {vModo}, test::SemDisplay(),
                        vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
    if (std::string(vModo) == "--esvaziar") {
      EXPECT_EQ(vProcesso.Espera(60s), 0) << test::LeArquivo(vInstalacao.Arquivo("err"));
    } else {
      EXPECT_TRUE(test::Aguarda(
          [&] { return !std::filesystem::exists(vInstalacao.Arquivo("FILA/1.json")); }, 30s));
      vProcesso.Sinal(SIGTERM);
      EXPECT_EQ(vProcesso.Espera(30s), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(vInstalacao.Arquivo("FILA/1.json")));
    for (int vId = 2; vId <= 4; ++vId) {
      EXPECT_TRUE(
          std::filesystem::exists(vInstalacao.Arquivo("FILA/" + std::to_string(vId) + ".json")))
          << vId;
    }
    EXPECT_NE(vInstalacao.Log().find("Varredura da fila: 1 script(s)"), std::string::npos)
        << vInstalacao.Log();
  }
}

// Kilobytes of a process's writable private memory (VmData), 0 when it cannot be read.
long MemoriaDeDados(pid_t pPid) {
  std::ifstream vStatus("/proc/" + std::to_string(pPid) + "/status");
  for (std::string vLinha; std::getline(vStatus, vLinha);) {
    if (vLinha.rfind("VmData:", 0) == 0) return std::stol(vLinha.substr(7));
  }
  return 0;
}

// Memory runs out on one script far larger than the rest (prlimit on the program's data): the
// row's own doing while the database works. Its pair is undone and its tries counted (named in
// the log); the rows before it go on alone, then it runs alone and, failing again, is failed
// naming its tries; every other row is applied once and the drain ends.
TEST(Programa, MemoriaEsgotadaPorUmRegistroFalhaSoEleDepoisDoLimite) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator ends the process where the program would get "
                  "std::bad_alloc";
#endif
  constexpr int Linhas = 6;
  constexpr int Grande = 3;
  TTempDatabase vBanco;
  TInstalacaoPrograma vInstalacao("qnd_memoria");
  vInstalacao.ApontaPara(vBanco);
  std::ofstream(vInstalacao.Arquivo("caminho.ini"), std::ios::app)
      << "[QUENARDE]\r\nLIMITE_SCRIPT_KB=262144\r\n";
  vBanco.Execute("CREATE TABLE ANEXO (ID INTEGER NOT NULL PRIMARY KEY, TEXTO BLOB SUB_TYPE TEXT)");

  // The program's own memory once it has attached, with nothing to do.
  long vBase = 0;
  {
    TProcesso vOcioso(vInstalacao.Executavel(), {"--sem-janela"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
    ASSERT_TRUE(test::Aguarda(
        [&] { return vInstalacao.Log().find("Verificando Fila de Pend") != std::string::npos; },
        30s));
    vBase = MemoriaDeDados(vOcioso.Pid());
    vOcioso.Sinal(SIGTERM);
    ASSERT_EQ(vOcioso.Espera(30s), 0);
  }
  ASSERT_GT(vBase, 0);

  Backlog(vBanco, vInstalacao, Linhas);
  // 120 MB of text: reading and parsing it needs several times that.
  test::GravaArquivo(vInstalacao.Arquivo("FILA/" + std::to_string(Grande) + ".json"),
                     R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":"INSERT INTO ANEXO )j"
                     R"j((ID, TEXTO) VALUES (1, :T)"},{"nome":"T","tipo":"S","valor":")j" +
                         std::string(120 << 20, 't') + "\"}]");
  const std::string vLimite = "--data=" + std::to_string((vBase + 150 * 1024) * 1024);
  TProcesso vDreno("/usr/bin/prlimit", {vLimite, vInstalacao.Executavel(), "--esvaziar"},
                   test::SemDisplay(), vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  EXPECT_EQ(vDreno.Espera(120s), 0) << test::LeArquivo(vInstalacao.Arquivo("err"));
  const std::string vLog = vInstalacao.Log();
  EXPECT_NE(vLog.find("Registro de ID 3 (Filial/Maquina 001:CX01, tabela CLIENTE) parou o par, "
                      "falha do ambiente (memoria)"),
            std::string::npos)
      << vLog;
  EXPECT_EQ(Conta(vBanco, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 3"), 1);
  EXPECT_EQ(Conta(vBanco,
                  "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE ID = 3 AND STATUS = 3 AND "
                  "MSG_ERRO STARTING WITH 'Registro de ID 3 falhou 3 vezes com '"),
            1);
  EXPECT_EQ(Conta(vBanco, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 1"), Linhas - 1);
  EXPECT_EQ(Conta(vBanco, "SELECT COUNT(*) FROM CLIENTE"), Linhas - 1);
  EXPECT_TRUE(std::filesystem::exists(vInstalacao.Arquivo("FILA/3.json")));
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
    // Last written long ago, as an old log is.
    std::filesystem::last_write_time(
        vInstalacao.Arquivo("log/Logqnd_retencao20000101.txt"),
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400));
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
