/*
 * These tests exercise TfrmQuenarde under Qt's offscreen platform: its fixed layout, the
 * pending-queue count read from the database that caminho.ini names, and how TrataExcecao chooses
 * between logging an error and ending the event loop. All tests share one static application
 * object. The suite points the program folder at a temporary directory, and every test starts
 * without caminho.ini, so the window's count fails unless the test writes that file. Log checks
 * flush the log file before reading it. RodaLaco runs the event loop under a deadline, so an exit
 * made by the window (0) can be told apart from a timeout (99).
 */
#include <quenarde/app/frmQuenarde.h>

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string>

#include "Instalacao.h"
#include "support/TempDatabase.h"
#include "support/TempDir.h"
#include <quenarde/app/AplicacaoQuenarde.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Paths.h>

namespace quenarde {
namespace {

using test::TTempDatabase;
using test::TTempDir;

// The application is built once, on the first call. Its argc and argv are static because Qt keeps
// referring to them for as long as the application object lives.
TAplicacaoQuenarde& Aplicacao() {
  static int vArgc = 1;
  static char vNome[] = "test_app";
  static char* vArgv[] = {vNome, nullptr};
  // This has to come before the construction below, because the platform is chosen when the
  // application object is built.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static TAplicacaoQuenarde vAplicacao(vArgc, vArgv);
  return vAplicacao;
}

std::string LogAtual() {
  // Flushing first puts entries the window just wrote into the file that is read.
  LogArquivo().Flush();
  return test::LeArquivo(LogArquivo().NomeLog());
}

// Runs the event loop until something ends it, or gives up after pPrazoMs with code 99.
int RodaLaco(int pPrazoMs) {
  QTimer vPrazo;  // gone with this call: never ends a later loop
  vPrazo.setSingleShot(true);
  // 99 is the deadline's own code, which the tests compare against.
  QObject::connect(&vPrazo, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  vPrazo.start(pPrazoMs);
  // exec returns whatever code was passed to exit, whether by the deadline or by the code under
  // test.
  return QCoreApplication::exec();
}

class frmQuenardeTest : public ::testing::Test {
 protected:
  // The window's count opens the database named by caminho.ini in the program's folder: here, a
  // temporary folder of the test.
  static void SetUpTestSuite() {
    // These are set up once for the suite so the application and the folder outlive every test.
    // OverrideExeDir makes the window look for caminho.ini in that folder.
    vPasta = std::make_unique<TTempDir>("frmquenarde");
    OverrideExeDir(vPasta->Path());
    Aplicacao();
  }
  static void TearDownTestSuite() {
    // The default folder is restored before the directory it pointed at is deleted.
    OverrideExeDir("");
    vPasta.reset();
  }
  // Removing caminho.ini makes each test begin with a count that fails.
  void SetUp() override { std::filesystem::remove(vPasta->File("caminho.ini")); }

  static std::unique_ptr<TTempDir> vPasta;
};
std::unique_ptr<TTempDir> frmQuenardeTest::vPasta;

TEST_F(frmQuenardeTest, LayoutProjetado) {
  TfrmQuenarde vJanela;
  EXPECT_EQ(vJanela.windowTitle(), "Quenarde");
  EXPECT_EQ(vJanela.size(), QSize(246, 100));
  EXPECT_EQ(vJanela.minimumSize(), QSize(246, 100));  // fixed: not resizable
  EXPECT_EQ(vJanela.maximumSize(), QSize(246, 100));
  const Qt::WindowFlags vBotoes = vJanela.windowFlags();
  EXPECT_TRUE(vBotoes.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(vBotoes.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(vBotoes.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(vJanela.isVisible());

  auto* vTitulo = vJanela.findChild<QLabel*>("lblRegistrosPendentes");
  auto* vQuantidade = vJanela.findChild<QLabel*>("lblQuantidade");
  auto* vTimer = vJanela.findChild<QTimer*>("tmrFila");
  ASSERT_TRUE(vTitulo && vQuantidade && vTimer);
  EXPECT_EQ(vTitulo->geometry(), QRect(0, 0, 246, 41));
  EXPECT_EQ(vQuantidade->geometry(), QRect(0, 41, 246, 59));
  EXPECT_EQ(vTitulo->text(), "Registros Pendentes");
  EXPECT_EQ(vTitulo->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_EQ(vQuantidade->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_EQ(vTitulo->font().pixelSize(), 16);
  EXPECT_GE(vTitulo->font().weight(), QFont::Bold);
  EXPECT_EQ(vQuantidade->font().pixelSize(), 27);
  EXPECT_EQ(vQuantidade->font().weight(), QFont::Black);
  EXPECT_TRUE(QFontInfo(vQuantidade->font()).exactMatch() ||
              QFontInfo(vQuantidade->font()).bold());  // a heavy face was found
  EXPECT_EQ(vJanela.font().pixelSize(), 11);
  // The queue timer refreshes every 5000 ms and is already running once construction finishes.
  EXPECT_EQ(vTimer->interval(), 5000);
  EXPECT_TRUE(vTimer->isActive());
}

TEST_F(frmQuenardeTest, SemBancoOTextoProjetadoFicaEAFalhaVaiParaOLog) {
  TfrmQuenarde vJanela;  // no caminho.ini: the first count fails
  // "000" is the designed initial text, and a count that fails never replaces it.
  EXPECT_EQ(vJanela.lblQuantidade->text(), "000");
  // Only a leading fragment of the message is matched.
  EXPECT_NE(LogAtual().find("Caminho do banco de dados n"), std::string::npos);
}

TEST_F(frmQuenardeTest, MostraAsLinhasNaoExecutadasEMantemOTextoQuandoAContagemFalha) {
  TTempDatabase vBanco;
  // One EXECUTE BLOCK inserts the 1234 pending rows with STATUS 0, instead of 1234 separate
  // statements.
  vBanco.Execute(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1234) DO BEGIN "
      "INSERT INTO FILAINTEGOFFLINE (ID_ORIGEM, CODEMPRESA, MAQUINA, STATUS, TABELA) "
      "VALUES (:I, '001', 'CX01', 0, 'CLIENTE'); I = I + 1; END END");
  // Executed rows, failed ones among them, leave the count whatever their status.
  vBanco.Execute(
      "INSERT INTO FILAINTEGOFFLINE (ID_ORIGEM, STATUS, DATA_EXECUCAO) "
      "VALUES (1, 3, '1899-12-30 00:00:00')");
  vBanco.Execute(
      "INSERT INTO FILAINTEGOFFLINE (ID_ORIGEM, STATUS, DATA_EXECUCAO) "
      "VALUES (2, 1, CURRENT_TIMESTAMP)");
  test::EscreveCaminhoIni(vPasta->Path(), vBanco);

  TfrmQuenarde vJanela;
  EXPECT_EQ(vJanela.lblQuantidade->text(), "1234");

  // Once every row is marked executed, the count drops to zero. Calling tmrFilaTimer directly runs
  // the refresh without waiting the 5000 ms interval.
  vBanco.Execute("UPDATE FILAINTEGOFFLINE SET DATA_EXECUCAO = CURRENT_TIMESTAMP, STATUS = 1");
  vJanela.tmrFilaTimer();
  // A computed count is shown as a plain number, so zero reads "0" rather than the designed "000".
  EXPECT_EQ(vJanela.lblQuantidade->text(), "0");

  // Without caminho.ini the next refresh fails, and the label keeps the last count that succeeded.
  std::filesystem::remove(vPasta->File("caminho.ini"));
  vJanela.tmrFilaTimer();  // the failure is handled, not raised
  EXPECT_EQ(vJanela.lblQuantidade->text(), "0");
  const std::string vLog = LogAtual();
  // In a log line the level is padded and the class name fills a fixed-width bracketed field.
  EXPECT_NE(vLog.find("ERRO   : [TfrmQuenarde                    ] Caminho do banco de dados n"),
            std::string::npos)
      << vLog;
}

// Each case gives the EDatabaseError message and says whether handling it must end the event loop.
struct CasoExcecao {
  const char* Mensagem;
  bool Encerra;
};

class TrataExcecaoTest : public frmQuenardeTest,
                         public ::testing::WithParamInterface<CasoExcecao> {};

// TrataExcecao runs from a zero-delay single shot inside the running loop. QCoreApplication::exit
// has no effect when no loop is running.
TEST_P(TrataExcecaoTest, EncerraSoComShutdownOuConnectionLost) {
  TfrmQuenarde vJanela;
  vJanela.lblQuantidade->setText("77");
  const CasoExcecao vCaso = GetParam();
  QTimer::singleShot(0, &vJanela,
                     [&] { vJanela.TrataExcecao(&vJanela, EDatabaseError(vCaso.Mensagem)); });
  // A case that ends the loop must return 0 well within 5000 ms. Any other case has to let the 300
  // ms deadline fire and return 99.
  EXPECT_EQ(RodaLaco(vCaso.Encerra ? 5000 : 300), vCaso.Encerra ? 0 : 99);
  EXPECT_EQ(vJanela.lblQuantidade->text(), "77");
  // Each case does exactly one of two things: it logs the message and carries on, or it ends the
  // loop without logging it.
  const bool vLogado = LogAtual().find(std::string("ERRO   : [TfrmQuenarde                    ] ") +
                                       vCaso.Mensagem) != std::string::npos;
  EXPECT_EQ(vLogado, !vCaso.Encerra);
}

// In these cases the loop ends when the message contains "shutdown" or "connection lost" in any
// mix of case. Near phrasings such as "shut down", "connection was lost" and "connection refused"
// are only logged.
INSTANTIATE_TEST_SUITE_P(
    Mensagens, TrataExcecaoTest,
    ::testing::Values(CasoExcecao{"Error reading data from the connection. connection shutdown",
                                  true},
                      CasoExcecao{"database is in SHUTDOWN mode", true},
                      CasoExcecao{"unable to complete network request: Connection Lost", true},
                      CasoExcecao{"x cOnNeCtIoN lOsT y", true},
                      CasoExcecao{"connection refused (caso 1)", false},
                      CasoExcecao{"shut down for maintenance (caso 2)", false},
                      CasoExcecao{"connection was lost (caso 3)", false}));

// Here the exception is thrown from a timer owned by another QObject, not by the window, and
// TrataExcecao still handles it. A "connection lost" message ends the loop with 0, and any other
// message is logged while the deadline returns 99.
TEST_F(frmQuenardeTest, ExcecaoQueEscapaDeOutroManipuladorChegaAoTrataExcecao) {
  TfrmQuenarde vJanela;
  QObject vOutro;
  QTimer::singleShot(0, &vOutro, [] { throw Exception("queue: connection lost"); });
  EXPECT_EQ(RodaLaco(1500), 0);

  QTimer::singleShot(0, &vOutro, [] { throw Exception("escapou do manipulador (caso 4)"); });
  EXPECT_EQ(RodaLaco(300), 99);  // logged, the program goes on
  EXPECT_NE(LogAtual().find("] escapou do manipulador (caso 4)"), std::string::npos);
}

}  // namespace
}  // namespace quenarde
