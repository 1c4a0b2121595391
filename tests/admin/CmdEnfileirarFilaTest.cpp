/*
 * Tests quenarde-admin enfileirar, which adds a FILAINTEGOFFLINE row and writes that row's script
 * as FILA/<id>.json, and fila, which reports the queue. The fixture seeds one IGFMAQUINA pair,
 * 01/CX1, in a temporary database and writes a caminho.ini pointing at it, so most calls find the
 * database through --dir. One test instead gives a producer's own connection with --caminho,
 * --usuario and --senha -. Other tests follow a queued row through a TThreadFila pass into the
 * database, check that bad arguments leave no row and no folder, and check that a taken file name
 * for the next ID undoes the row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "ExecutaAdmin.h"
#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/engine/ThreadFila.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/TextFile.h>
#include <quenarde/queue/UFilaintegoffline.h>

namespace quenarde {
namespace {

using testadmin::ExecutaAdmin;
using testadmin::GravaCaminhoIni;
using testadmin::TPastaTemp;
using testadmin::TResultado;

// Counts rows in every status; the tests use it to prove that a refused or failed call left no row
// behind.
int ContaLinhas(const test::TTempDatabase& pBanco) {
  auto vConexao = pBanco.Connect();
  TQuery vQry(*vConexao);
  vQry.SetSQL("SELECT COUNT(*) FROM FILAINTEGOFFLINE");
  vQry.Open();
  return vQry.Fields(0).AsInteger();
}

class CmdEnfileirarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 01/CX1 is the only known pair, so rows queued for any other pair show in fila as outside
    // IGFMAQUINA.
    vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('01', 'CX1')");
    GravaCaminhoIni(vPasta.Caminho(), vBanco.Path(), "SYSDBA", "masterkey");
  }
  // Builds a full enfileirar call on CLIENTE with a fixed UPDATE. pExtras go last, so a case can
  // add parameters or add a bad option.
  TResultado Enfileira(const std::string& pFilial, const std::string& pMaquina,
                       std::vector<std::string> pExtras = {}) {
    std::vector<std::string> vArgs = {"enfileirar",
                                      "--dir",
                                      vPasta.Caminho().string(),
                                      "--filial",
                                      pFilial,
                                      "--maquina",
                                      pMaquina,
                                      "--tabela",
                                      "CLIENTE",
                                      "--sql",
                                      "UPDATE CLIENTE SET NOME = :NOME WHERE ID = :ID"};
    vArgs.insert(vArgs.end(), pExtras.begin(), pExtras.end());
    return ExecutaAdmin(vArgs, vPasta.Caminho());
  }

  // Members are built in declaration order, so the database and both folders exist before SetUp
  // uses them.
  const test::TTempDatabase vBanco;
  TPastaTemp vPasta{"admin-enfileirar"};
  // A second folder serves as working directory and as a symlink target, so nothing there is
  // counted in vPasta's FILA.
  TPastaTemp vSaidas{"admin-enfileirar-saidas"};
};

TEST_F(CmdEnfileirarTest, EnfileiraEFilaMostraAPendencia) {
  const TResultado r = Enfileira("01", "CX1",
                                 {"--param", "NOME:S:Ana: a \"primeira\"", "--param", "ID:I:5",
                                  "--acao", "U", "--id-origem", "77"});
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  // stoi reads the leading ID; the next check shows the output is only that ID and a newline.
  const int vId = std::stoi(r.Saida);
  EXPECT_EQ(r.Saida, std::to_string(vId) + "\n");

  const auto vArquivo = vPasta.Caminho() / "FILA" / (std::to_string(vId) + ".json");
  ASSERT_TRUE(std::filesystem::exists(vArquivo));
  // Exactly one entry in FILA, so the script was written without leaving a temporary name behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(vArquivo.parent_path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left
  // A row's values: for the service's group, never for others, whatever the umask.
  EXPECT_EQ(std::filesystem::status(vArquivo).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  RegistraClassesFila();
  // The script is parsed back with the row's ID, after the queue classes are registered.
  const auto vCampos = LeScript(ReadTextFile(vArquivo.string()), vId);
  // The first field carries the SQL under SQLMORVANEOFFLINE. The --param fields follow in the
  // order they were given.
  ASSERT_EQ(vCampos->Count(), 3);
  EXPECT_EQ(vCampos->Retorna(0)->nome(), "SQLMORVANEOFFLINE");
  EXPECT_EQ(vCampos->Retorna(0)->valor(), "UPDATE CLIENTE SET NOME = :NOME WHERE ID = :ID");
  EXPECT_EQ(vCampos->Retorna(1)->nome(), "NOME");
  EXPECT_EQ(vCampos->Retorna(1)->tipo(), "S");
  EXPECT_EQ(vCampos->Retorna(1)->valor(), "Ana: a \"primeira\"");
  EXPECT_EQ(vCampos->Retorna(2)->tipo(), "I");
  EXPECT_EQ(vCampos->Retorna(2)->valor(), "5");

  // A pair missing from IGFMAQUINA is still accepted: 02/CX9 queues with code 0.
  ASSERT_EQ(Enfileira("02", "CX9").Codigo, 0);
  // A third row is marked as failed by hand (status 3) so that fila has a failure to list.
  const int vFalhou = std::stoi(Enfileira("01", "CX1").Saida);
  {
    auto vConexao = vBanco.Connect();
    vConexao->ExecuteDirect(
        "UPDATE FILAINTEGOFFLINE SET STATUS = 3, MSG_ERRO = 'Script em branco.' "
        "WHERE ID = " +
        std::to_string(vFalhou));
    TQuery vQry(*vConexao);
    vQry.SetSQL("SELECT ID_ORIGEM, ACAO, STATUS, DATA_EXECUCAO FROM FILAINTEGOFFLINE WHERE ID = " +
                std::to_string(vId));
    vQry.Open();
    // --id-origem and --acao land in their columns; a new row has status 0 and no DATA_EXECUCAO.
    EXPECT_EQ(vQry.FieldByName("ID_ORIGEM").AsInteger(), 77);
    EXPECT_EQ(vQry.FieldByName("ACAO").AsString(), "U");
    EXPECT_EQ(vQry.FieldByName("STATUS").AsInteger(), 0);
    EXPECT_TRUE(vQry.FieldByName("DATA_EXECUCAO").IsNull());
  }

  const TResultado vFila =
      ExecutaAdmin({"fila", "--dir", vPasta.Caminho().string()}, vSaidas.Caminho());
  ASSERT_EQ(vFila.Codigo, 0) << vFila.Erro;
  // The age of the oldest pending row depends on the clock: seconds, a few at most.
  const std::string vSaida =
      std::regex_replace(vFila.Saida, std::regex(R"(\(mais antigo: [0-9] s\))"), "(mais antigo)");
  // Two rows are pending, one for each pair, and one has failed with its message. No integration
  // has run yet. The index IX_FILAINTEGOFFLINE_EXECUCAO is reported missing in this database.
  EXPECT_EQ(
      vSaida,
      "Status:\n"
      "  0 pendente: 2\n"
      "  3 falhou: 1\n"
      "  (integrados e sincronizados: --completo conta a tabela inteira, devagar)\n"
      "Pendentes por filial/máquina:\n"
      "  01/CX1: 1 (mais antigo)\n"
      "  02/CX9: 1 (mais antigo) (fora de IGFMAQUINA: nunca processado)\n"
      "Falhas:\n"
      "  ID " +
          std::to_string(vFalhou) +
          " 01/CX1 CLIENTE: Script em branco.\n"
          "Última integração: nenhuma\n"
          "Índices ausentes (quenarde-admin indices --criar): IX_FILAINTEGOFFLINE_EXECUCAO\n");
}

// Producer to database: what enfileirar writes reaches the column exactly, accents included.
TEST_F(CmdEnfileirarTest, TextoAcentuadoEnfileiradoChegaIntactoAoBanco) {
  // Accented letters, an en dash, curly quotes and the euro sign, so characters outside Latin-1
  // are covered too.
  const std::string vNome = "Pão de açúcar – “Ótimo” €";
  const TResultado r = ExecutaAdmin(
      {"enfileirar", "--dir", vPasta.Caminho().string(), "--filial", "01", "--maquina", "CX1",
       "--tabela", "CLIENTE", "--sql", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:CODIGO, :NOME)",
       "--param", "CODIGO:I:9", "--param", "NOME:S:" + vNome},
      vSaidas.Caminho());
  ASSERT_EQ(r.Codigo, 0) << r.Erro;

  // The pass runs against vPasta, where caminho.ini and FILA are. The override is cleared right
  // after so later tests are not affected.
  OverrideExeDir(vPasta.Caminho().string());
  TThreadFila vPassagem;
  vPassagem.Execute();
  OverrideExeDir("");
  // Exactly one row integrated; otherwise the pass's failure message is shown.
  EXPECT_EQ(vPassagem.Resultado().Integrados, 1) << vPassagem.Resultado().MensagemFalha;

  auto vConexao = vBanco.Connect();
  TQuery vQry(*vConexao);
  vQry.SetSQL("SELECT NOME FROM CLIENTE WHERE CODIGO = 9");
  vQry.Open();
  ASSERT_FALSE(vQry.Eof());
  // The column must hold the same bytes that were passed on the command line.
  EXPECT_EQ(vQry.FieldByName("NOME").AsString(), vNome);
}

// A producer queues through its own connection: it never reads caminho.ini (the service's secret).
TEST_F(CmdEnfileirarTest, ProdutorEnfileiraPelaConexaoPropriaSemCaminhoIni) {
  const TPastaTemp vProdutor{"admin-enfileirar-produtor"};
  // Shadows the fixture's Enfileira. It uses vProdutor, which has no caminho.ini, and passes the
  // password on stdin.
  const auto Enfileira = [&](const std::string& pBanco) {
    return ExecutaAdmin({"enfileirar", "--dir", vProdutor.Caminho().string(), "--filial", "01",
                         "--maquina", "CX1", "--tabela", "CLIENTE", "--sql", "DELETE FROM CLIENTE",
                         "--caminho", pBanco, "--usuario", "SYSDBA", "--senha", "-"},
                        vSaidas.Caminho(), std::string("masterkey\n"));
  };
  // For a database that does not exist: exit 1, the path appears in the error, and FILA is not
  // created, so the connection is tried before any file is written.
  const TResultado vFalhou = Enfileira(vProdutor.Caminho().string() + "/nao-existe.fdb");
  EXPECT_EQ(vFalhou.Codigo, 1);
  EXPECT_NE(vFalhou.Erro.find("nao-existe.fdb"), std::string::npos) << vFalhou.Erro;
  EXPECT_FALSE(std::filesystem::exists(vProdutor.Caminho() / "FILA"));

  const TResultado r = Enfileira(vBanco.Path());
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  // The ID is everything before the first newline.
  const std::string vId = r.Saida.substr(0, r.Saida.find('\n'));
  EXPECT_TRUE(std::filesystem::exists(vProdutor.Caminho() / "FILA" / (vId + ".json"))) << vId;
  EXPECT_FALSE(std::filesystem::exists(vProdutor.Caminho() / "caminho.ini"));
  // The producer's row went into the fixture's database: one row.
  EXPECT_EQ(ContaLinhas(vBanco), 1);
}

TEST_F(CmdEnfileirarTest, ArgumentosRuinsNaoGravamNada) {
  // Each case must exit 2 with the usage text. The three connection options given alone are
  // refused, since the connection must be given whole.
  const std::vector<std::vector<std::string>> vCasos = {
      {"--param", "ID:X:5"},    // unknown type code
      {"--param", "ID:i:5"},    // codes are upper case
      {"--param", "ID5"},       // no type
      {"--param", "ID:I"},      // no value part
      {"--param", ":S:valor"},  // no name
      {"--id-origem", "dez"},
      {"--param"},
      {"--desconhecida", "x"},
      // the producer's own connection is given whole: database and user
      {"--caminho", "/x.fdb"},
      {"--usuario", "SYSDBA"},
      {"--senha", "-"},
  };
  for (const auto& vExtras : vCasos) {
    const TResultado r = Enfileira("01", "CX1", vExtras);
    SCOPED_TRACE(testing::PrintToString(vExtras));
    EXPECT_EQ(r.Codigo, 2);
    // rfind at position 0 returning 0 means the error begins with the usage text.
    EXPECT_EQ(r.Erro.rfind("uso: quenarde-admin enfileirar --dir PASTA", 0), 0u) << r.Erro;
  }
  // Without --sql the call is also a usage error.
  const TResultado vSemSQL = ExecutaAdmin({"enfileirar", "--dir", vPasta.Caminho().string(),
                                           "--filial", "01", "--maquina", "CX1", "--tabela", "T"},
                                          vPasta.Caminho());
  EXPECT_EQ(vSemSQL.Codigo, 2);
  // After every case there is no row and no FILA, so arguments are checked before the database or
  // the folder is touched.
  EXPECT_EQ(ContaLinhas(vBanco), 0);
  EXPECT_FALSE(std::filesystem::exists(vPasta.Caminho() / "FILA"));
}

// A producer that took the next ID's name in FILA/ (a folder cannot be replaced; a link is never
// written through) gets the row undone and the name said; the next row goes on as usual.
TEST_F(CmdEnfileirarTest, NomeDoProximoIdTomadoEDitoEALinhaDesfeita) {
  const TResultado vPrimeira = Enfileira("01", "CX1");
  ASSERT_EQ(vPrimeira.Codigo, 0) << vPrimeira.Erro;
  // Each case predicts the next ID as one past the last. The undone row still uses up its ID, so
  // the second name is two past the first row.
  int vId = std::stoi(vPrimeira.Saida);
  const std::filesystem::path vFila = vPasta.Caminho() / "FILA";
  const std::filesystem::path vAlvo = vSaidas.Caminho() / "alvo";
  std::filesystem::create_directory(vAlvo);
  // Two ways to take the name: a folder, and a symbolic link into vAlvo.
  const struct {
    const char* Tipo;
    std::function<void(const std::filesystem::path&)> Planta;
  } vCasos[] = {
      {"uma pasta", [](const auto& p) { std::filesystem::create_directory(p); }},
      {"um link simbólico",
       [&](const auto& p) { std::filesystem::create_symlink(vAlvo / "x", p); }},
  };
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Tipo);
    const std::filesystem::path vTomado = vFila / (std::to_string(++vId) + ".json");
    vCaso.Planta(vTomado);
    const TResultado r = Enfileira("01", "CX1");
    // Exit 1, and the error names the path and what kind of thing is there.
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_NE(r.Erro.find(vTomado.string() + " já existe e é " + vCaso.Tipo), std::string::npos)
        << r.Erro;
    // Still one row: the new row was removed.
    EXPECT_EQ(ContaLinhas(vBanco), 1);
    // vAlvo stays empty, so nothing was written through the link.
    EXPECT_TRUE(std::filesystem::is_empty(vAlvo));
  }
  // The next ID's name is free, so queuing works again and the count reaches 2.
  const TResultado vDepois = Enfileira("01", "CX1");
  ASSERT_EQ(vDepois.Codigo, 0) << vDepois.Erro;
  EXPECT_EQ(ContaLinhas(vBanco), 2);
}

}  // namespace
}  // namespace quenarde
