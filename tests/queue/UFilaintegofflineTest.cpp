/*
 * Tests the offline integration queue's record types and script files. RegistraClassesFila
 * registers TCampo, which serializes as tab-indented JSON with CRLF line ends; a new
 * TFilaintegoffline row starts at zero; LeScript turns a JSON array of nome/tipo/valor objects
 * into a TColCampo. The ScriptFileTest fixture points the program folder at a per-process
 * temporary folder with FILA inside, so CaminhoScript, WriteBinaryFile and ReadTextFile work on
 * real files. A GeraScript result is then written, read back and compared.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <quenarde/platform/Paths.h>
#include <quenarde/platform/TextFile.h>
#include <quenarde/queue/UFilaintegoffline.h>

namespace quenarde {
namespace {

TEST(UFilaintegofflineTest, CampoIsRegisteredAndWritesTheSampleText) {
  // Registration runs first so the lookup by the name "TCampo" is checked against what it
  // registers.
  RegistraClassesFila();
  EXPECT_EQ(GetClass("TCampo"), &TCampo::StaticClass());
  TCampo vCampo;
  vCampo.Setnome("ID");
  vCampo.Settipo("Integer");
  vCampo.Setvalor("10");
  // One property per line, indented by the given "\t", CRLF between lines, in nome, tipo, valor
  // order.
  EXPECT_EQ(TFuncoesJson::ObjectToJson(&vCampo, "\t"),
            "{\r\n\t\"nome\":\"ID\",\r\n\t\"tipo\":\"Integer\",\r\n\t\"valor\":\"10\"\r\n}");
}

TEST(UFilaintegofflineTest, RecordStartsBlankWithItsColumns) {
  TFilaintegoffline vRow;
  EXPECT_EQ(vRow.Id(), 0);
  EXPECT_EQ(vRow.Status(), 0);
  EXPECT_EQ(vRow.Data_execucao().Value, 0);
  std::string vNames;
  // Each name is followed by a space, so the expected string ends with one; the names come back
  // alphabetically.
  for (const TPropInfo& vProp : vRow.Properties()) vNames += vProp.Name + " ";
  EXPECT_EQ(vNames,
            "Acao Codempresa Data_execucao Data_inclusao Id Id_origem Maquina Msg_erro Script "
            "Status Tabela ");
}

TEST(UFilaintegofflineTest, LeScriptMapsEntriesInOrder) {
  const auto vCampos = LeScript(R"([
    {"nome": "SQLMORVANEOFFLINE", "tipo": "S", "valor": "UPDATE X SET A = :A"},
    {"nome": "A", "valor": 12.5, "extra": "ignorado"},
    {"Nome": "B", "tipo": "I", "valor": "1"}])",
                                1);
  ASSERT_EQ(vCampos->Count(), 3);
  EXPECT_EQ(vCampos->Retorna(0)->valor(), "UPDATE X SET A = :A");
  // A missing "tipo" key reads as an empty string, and the unknown "extra" key is ignored.
  EXPECT_EQ(vCampos->Retorna(1)->tipo(), "");
  // A numeric valor comes back as text with a comma as decimal separator: 12.5 becomes "12,5".
  EXPECT_EQ(vCampos->Retorna(1)->valor(), "12,5");
  EXPECT_EQ(vCampos->Retorna(2)->nome(), "");  // keys are case-sensitive
  // An empty array gives an empty collection rather than an error.
  EXPECT_EQ(LeScript("[]", 1)->Count(), 0);
}

TEST(UFilaintegofflineTest, LeScriptRejectsWhatIsNotAnArrayOfEntries) {
  try {
    // Text that is not JSON raises Exception, and its message ends with the ID given as second
    // argument.
    LeScript("SQLMORVANEOFFLINE = x", 1234);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Não foi possível ler o script SQL do registro de ID: 1234");
  }
  try {
    // Valid JSON that is an object rather than an array raises EInvalidCast instead.
    LeScript(R"({"nome": "SQLMORVANEOFFLINE", "valor": "x"})", 1);
    FAIL();
  } catch (const EInvalidCast& E) {
    EXPECT_STREQ(E.what(), "Invalid class typecast");
  }
}

class ScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test processes apart; FILA is created because CaminhoScript
    // puts scripts there.
    vDir = std::filesystem::temp_directory_path() / ("refl-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(vDir / "FILA");
    OverrideExeDir(vDir.string());
  }
  void TearDown() override {
    // The override is cleared before the folder goes, so nothing later points at a removed path.
    OverrideExeDir("");
    std::filesystem::remove_all(vDir);
  }
  std::filesystem::path vDir;
};

TEST_F(ScriptFileTest, ReadsEveryEncodingOfTheScriptFile) {
  EXPECT_EQ(CaminhoScript(1234), (vDir / "FILA" / "1234.json").string());
  const std::string vUtf8 = "[{\"nome\":\"SQLMORVANEOFFLINE\",\"valor\":\"ação\"}]";
  // The UTF-16 LE form is built by hand, low byte then high byte per character; this works only
  // because every character of this text is below 0x10000.
  std::string vUtf16le = "\xFF\xFE";
  for (char32_t c : std::u32string(U"[{\"nome\":\"SQLMORVANEOFFLINE\",\"valor\":\"ação\"}]")) {
    vUtf16le += static_cast<char>(c & 0xFF);
    vUtf16le += static_cast<char>(c >> 8);
  }
  const std::string vCases[] = {
      "\xEF\xBB\xBF" + vUtf8,                                         // UTF-8 with BOM
      vUtf16le,                                                       // UTF-16 LE with BOM
      "[{\"nome\":\"SQLMORVANEOFFLINE\",\"valor\":\"a\xE7\xE3o\"}]",  // Windows-1252
  };
  // Each case gets its own file, 1 to 3, and vId is streamed into failures to tell which encoding
  // broke.
  int vId = 1;
  for (const std::string& vBytes : vCases) {
    WriteBinaryFile(CaminhoScript(vId), vBytes);
    const auto vCampos = LeScript(ReadTextFile(CaminhoScript(vId)), vId);
    ASSERT_EQ(vCampos->Count(), 1) << vId;
    EXPECT_EQ(vCampos->Retorna(0)->valor(), "ação") << vId;
    ++vId;
  }
}

// What a producer writes is read back unchanged from the file, accents included,
// whatever the ANSI code page.
TEST_F(ScriptFileTest, GeneratedScriptReadsBackFromItsFile) {
  TColCampo vCampos;
  for (const auto& [vNome, vTipo, vValor] :
       {std::tuple{"SQLMORVANEOFFLINE", "S", "INSERT INTO T (A) VALUES (:A)"},
        std::tuple{"A", "S", "C:\\dir\t\"x\"/ç Pão de açúcar € 中"}, std::tuple{"B", "D", ""}}) {
    auto vCampo = std::make_unique<TCampo>();
    vCampo->Setnome(vNome);
    vCampo->Settipo(vTipo);
    vCampo->Setvalor(vValor);
    vCampos.Adiciona(std::move(vCampo));
  }
  WriteBinaryFile(CaminhoScript(7), GeraScript(vCampos));
  const auto vLido = LeScript(ReadTextFile(CaminhoScript(7)), 7);
  EXPECT_TRUE(ObjectsEqual(&vCampos, vLido.get()));
}

}  // namespace
}  // namespace quenarde
