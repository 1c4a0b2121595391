/*
 * Tests the removal of old log files and the reading of the program's settings. The fixture makes
 * a per-test folder with log/ and fixes the process clock. Cria makes a file whose modification
 * time matches the day in its name, so both say its age. The tests show that a file is deleted
 * only when it is the program's own daily log and both its name's day and its modification time
 * are older than the period. The writer runs this once a day when given a period. Setting tests
 * check defaults and that each rejected value gives one warning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include <quenarde/infra/ConfiguracaoQuenarde.h>
#include <quenarde/infra/RetencaoLog.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/IniFile.h>
#include <quenarde/platform/Paths.h>

namespace quenarde {
namespace {

namespace fs = std::filesystem;

class RetencaoLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vDir = fs::temp_directory_path() /
           ("quenarde-retencao-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(vDir);
    fs::create_directories(vDir / "log");
    OverrideExeDir(vDir.string());
    // The days in the files' names are measured against this fixed day.
    Relogio(EncodeDateTime(2026, 12, 13, 9, 0, 0, 0));
  }
  void TearDown() override {
    SetClock({});
    OverrideExeDir("");
    fs::remove_all(vDir);
  }
  void Relogio(TDateTime pMomento) {
    SetClock([pMomento] { return pMomento; });
  }
  // A log file as a program leaves it: last written on the day its name says (now when the name
  // holds no day).
  void Cria(const std::string& pNome) const {
    std::ofstream(vDir / "log" / pNome) << "x\r\n";
    // A name without eight characters after its first digit keeps the real now as its time. For
    // example, in "LogQuenarde2020010.txt" the eight characters are "2020010.", which are not all
    // digits, so it returns.
    const std::size_t vDigitos = pNome.find_first_of("0123456789");
    if (vDigitos == std::string::npos || pNome.size() < vDigitos + 8) return;
    TDateTime vDia;
    const std::string d = pNome.substr(vDigitos, 8);
    if (d.find_first_not_of("0123456789") != std::string::npos ||
        !TryEncodeDate(std::stoi(d.substr(0, 4)), std::stoi(d.substr(4, 2)),
                       std::stoi(d.substr(6, 2)), vDia)) {
      return;
    }
    // Keeps the age the name's day has against the fixed clock, counted back from the real now.
    // For example, "LogQuenarde20261206.txt" against 13 Dec is 7 days, giving 7 days before now.
    // The day 20261214 is in the future, giving -1, one day ahead.
    EscritoHaDias(
        pNome, static_cast<int>(DaysBetween(Date(), vDia)) * (vDia.Value > Date().Value ? -1 : 1));
  }
  // Sets the file's modification time to pDias days before the real now (negative: after).
  void EscritoHaDias(const std::string& pNome, int pDias) const {
    fs::last_write_time(vDir / "log" / pNome,
                        fs::file_time_type::clock::now() - std::chrono::hours(24) * pDias);
  }
  // Every entry of log/, folders included.
  std::set<std::string> Restantes() const {
    std::set<std::string> vNomes;
    for (const auto& vItem : fs::directory_iterator(vDir / "log")) {
      vNomes.insert(vItem.path().filename().string());
    }
    return vNomes;
  }

  fs::path vDir;
};

TEST_F(RetencaoLogTest, ApagaSoOsArquivosDoProgramaMaisVelhosQueOPrazo) {
  const std::set<std::string> vFicam = {
      "LogQuenarde20261206.txt",  // exactly 7 days old
      "LogQuenarde20261213.txt",  // today
      "LogQuenarde20261214.txt",  // clock went back: a "future" file stays
      "LogOutro20200101.txt",     // another program's log
      "LogQuenarde-admin20200101.txt",
      "LogQuenarde2020010.txt",  // not a day
      "LogQuenarde2020O101.txt",       "LogQuenarde20200101.txt.bak",
      "logquenarde20200101.txt",  // names are case-sensitive here
  };
  const std::set<std::string> vSaem = {"LogQuenarde20261205.txt", "LogQuenarde20251231.txt"};
  for (const auto& v : vFicam) Cria(v);
  for (const auto& v : vSaem) Cria(v);
  // Named like an old log, but a folder, so it must stay.
  fs::create_directory(vDir / "log" / "LogQuenarde20200102.txt");  // a folder is not a log file

  // A period of zero or below deletes nothing.
  EXPECT_TRUE(ApagaLogsAntigos((vDir / "log").string(), "Quenarde", 0, Date()).empty());
  EXPECT_TRUE(ApagaLogsAntigos((vDir / "log").string(), "Quenarde", -3, Date()).empty());
  EXPECT_EQ(Restantes().size(), vFicam.size() + vSaem.size() + 1);

  auto vApagados = ApagaLogsAntigos((vDir / "log").string(), "Quenarde", 7, Date());
  EXPECT_EQ(std::set<std::string>(vApagados.begin(), vApagados.end()), vSaem);
  std::set<std::string> vEsperado = vFicam;
  vEsperado.insert("LogQuenarde20200102.txt");
  EXPECT_EQ(Restantes(), vEsperado);
  // A folder that does not exist gives an empty list, with no exception.
  EXPECT_TRUE(ApagaLogsAntigos((vDir / "missing").string(), "Quenarde", 7, Date()).empty());
}

// The process's clock jumped two days ahead: by their names today's and yesterday's logs look
// old, but they were written within the period by their own time, and stay. One written long
// ago goes.
TEST_F(RetencaoLogTest, RelogioAdiantadoNaoApagaLogsRecentes) {
  Relogio(EncodeDateTime(2026, 12, 15, 9, 0, 0, 0));
  for (const char* vNome : {"LogQuenarde20261213.txt", "LogQuenarde20261212.txt",
                            "LogQuenarde20261201.txt", "LogQuenarde20261215.txt"}) {
    // These files are timed now by the real clock; only the next two are aged.
    std::ofstream(vDir / "log" / vNome) << "x\r\n";
  }
  EscritoHaDias("LogQuenarde20261212.txt", 1);
  EscritoHaDias("LogQuenarde20261201.txt", 12);
  // Period 1 against 15 Dec. The 13th and the 15th are recent by their time. The 12th is exactly 1
  // day old and stays. The 1st is 12 days old and goes.
  const auto vApagados = ApagaLogsAntigos((vDir / "log").string(), "Quenarde", 1, Date());
  EXPECT_EQ(vApagados, std::vector<std::string>{"LogQuenarde20261201.txt"});
  EXPECT_EQ(Restantes(),
            (std::set<std::string>{"LogQuenarde20261212.txt", "LogQuenarde20261213.txt",
                                   "LogQuenarde20261215.txt"}));
}

TEST_F(RetencaoLogTest, EscritorLimpaUmaVezPorDia) {
  // Aged by name against 13 Dec: 12 days and 3 days.
  Cria("LogFila20261201.txt");
  Cria("LogFila20261210.txt");
  {
    TLogArquivo vLog("Fila");
    vLog.Info(nullptr, "sem retenção");
    vLog.Flush();
    EXPECT_TRUE(Restantes().contains("LogFila20261201.txt"));

    // From the next write, files older than 5 days go: the 1st at 12 days, while the 10th at 3
    // days stays.
    vLog.DiasRetencao(5);
    vLog.Info(nullptr, "com retenção");
    vLog.Flush();
    vLog.Flush();  // the clean-up's own line
    EXPECT_FALSE(Restantes().contains("LogFila20261201.txt"));
    EXPECT_TRUE(Restantes().contains("LogFila20261210.txt"));

    // The same day: the folder is not read again.
    Cria("LogFila20261202.txt");
    vLog.Info(nullptr, "mesmo dia");
    vLog.Flush();
    EXPECT_TRUE(Restantes().contains("LogFila20261202.txt"));

    // Three days later, by the process's clock and by the files' own.
    EscritoHaDias("LogFila20261210.txt", 6);
    EscritoHaDias("LogFila20261213.txt", 3);
    EscritoHaDias("LogFila20261202.txt", 14);
    Relogio(EncodeDateTime(2026, 12, 16, 0, 0, 1, 0));
    vLog.Info(nullptr, "dia seguinte");
    vLog.Flush();
    vLog.Flush();
    EXPECT_EQ(Restantes(), (std::set<std::string>{"LogFila20261213.txt", "LogFila20261216.txt"}));
  }
  // Read after the writer is destroyed, so all its lines are on disk.
  std::ifstream vHoje(vDir / "log" / "LogFila20261216.txt");
  const std::string vTexto((std::istreambuf_iterator<char>(vHoje)), {});
  // Two files went: the 10th and the 2nd.
  EXPECT_NE(vTexto.find("2 arquivo(s) de log com mais de 5 dias exclu"), std::string::npos)
      << vTexto;
}

// Section and key names match in any case, and an empty value counts as missing. DIAS_LOG takes 0
// to 36500, while hex, trailing text and numbers too large to hold are rejected.
// PASSAGENS_SEGUIDAS takes only 0 or 1, and LIMITE_POR_PAR rejects 0. A rejected value keeps its
// default and adds one warning, and another section is ignored.
TEST(ConfiguracaoQuenardeTest, ValoresPadraoEValoresRuins) {
  const struct {
    std::string Ini;
    int DiasLog;
    bool Seguidas;
    int Limite;
    std::size_t Avisos;
  } vCasos[] = {
      {"", 0, true, 50, 0},
      {"[QUENARDE]\nDIAS_LOG=\n", 0, true, 50, 0},  // empty: as missing
      {"[quenarde]\ndias_log=30\nPASSAGENS_SEGUIDAS=0\nLIMITE_POR_PAR=200\n", 30, false, 200, 0},
      {"[QUENARDE]\nDIAS_LOG=36500\nLIMITE_POR_PAR=1\nPASSAGENS_SEGUIDAS=1\n", 36500, true, 1, 0},
      {"[QUENARDE]\nDIAS_LOG=-1\n", 0, true, 50, 1},
      {"[QUENARDE]\nDIAS_LOG=36501\n", 0, true, 50, 1},
      {"[QUENARDE]\nDIAS_LOG=7 dias\n", 0, true, 50, 1},
      {"[QUENARDE]\nDIAS_LOG=0x10\n", 0, true, 50, 1},
      {"[QUENARDE]\nDIAS_LOG=99999999999\n", 0, true, 50, 1},
      {"[QUENARDE]\nPASSAGENS_SEGUIDAS=2\nLIMITE_POR_PAR=0\n", 0, true, 50, 2},
      {"[OUTRA]\nDIAS_LOG=9\n", 0, true, 50, 0},
  };
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Ini);
    const TConfiguracaoQuenarde vConfig(TMemIniFile::FromText(vCaso.Ini));
    EXPECT_EQ(vConfig.DiasLog(), vCaso.DiasLog);
    EXPECT_EQ(vConfig.PassagensSeguidas(), vCaso.Seguidas);
    EXPECT_EQ(vConfig.LimitePorPar(), vCaso.Limite);
    EXPECT_EQ(vConfig.Avisos().size(), vCaso.Avisos);
  }
  // LIMITE_SCRIPT_KB counts KiB, from 1 to 1048576. For example, 1048576 × 1024 bytes is 1 GiB.
  // Zero, negative, too-large and empty values give the default of 4096 KiB.
  const struct {
    std::string Valor;
    std::uintmax_t Bytes;
  } vLimites[] = {{"", 4096 * 1024},
                  {"1", 1024},
                  {"1048576", 1024ull * 1024 * 1024},
                  {"0", 4096 * 1024},
                  {"1048577", 4096 * 1024},
                  {"-5", 4096 * 1024}};
  for (const auto& vCaso : vLimites) {
    SCOPED_TRACE(vCaso.Valor);
    const TConfiguracaoQuenarde vConfig(
        TMemIniFile::FromText("[QUENARDE]\nLIMITE_SCRIPT_KB=" + vCaso.Valor + "\n"));
    EXPECT_EQ(vConfig.LimiteScriptBytes(), vCaso.Bytes);
  }
  const TConfiguracaoQuenarde vRuim(TMemIniFile::FromText("[QUENARDE]\nDIAS_LOG=abc\n"));
  ASSERT_EQ(vRuim.Avisos().size(), 1u);
  // The warning names the file, section, key, value, accepted range and default used.
  EXPECT_EQ(vRuim.Avisos()[0],
            "Valor inválido em caminho.ini [QUENARDE] DIAS_LOG=abc (aceito: 0 a 36500); "
            "usando o padrão 0.");
}

TEST(ConfiguracaoQuenardeTest, CriarIndicesFila) {
  const struct {
    std::string Ini;
    bool Criar;
    std::size_t Avisos;
  } vCasos[] = {
      {"", true, 0},
      {"[QUENARDE]\nCRIAR_INDICES_FILA=0\n", false, 0},
      {"[QUENARDE]\nCRIAR_INDICES_FILA=1\n", true, 0},
      {"[QUENARDE]\nCRIAR_INDICES_FILA=nao\n", true, 1},
  };
  // Only 0 and 1 are taken; any other value keeps the default of true and warns.
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Ini);
    const TConfiguracaoQuenarde vConfig(TMemIniFile::FromText(vCaso.Ini));
    EXPECT_EQ(vConfig.CriarIndicesFila(), vCaso.Criar);
    EXPECT_EQ(vConfig.Avisos().size(), vCaso.Avisos);
  }
}

}  // namespace
}  // namespace quenarde
