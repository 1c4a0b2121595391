/*
 * Checks that TMemIniFile reads the same sample settings whether the file is stored as CP-1252, as
 * UTF-8 after a byte order mark, or as UTF-16 little endian, and that a file that does not exist
 * simply yields defaults. The fixture makes a per-process temporary folder before each test and
 * deletes it afterwards. Write drops raw bytes there and returns the path that the TMemIniFile
 * constructor loads. ExpectSample holds the shared assertions, so each encoding test only has to
 * build its bytes.
 */
#include <quenarde/platform/IniFile.h>

#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace quenarde {
namespace {

class IniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps parallel test runs from sharing or deleting each
    // other's files.
    vDir = std::filesystem::temp_directory_path() / ("quenarde-ini-" + std::to_string(::getpid()));
    std::filesystem::create_directories(vDir);
  }
  void TearDown() override { std::filesystem::remove_all(vDir); }
  // Bytes are written untouched, so each test controls the exact encoding and line endings the
  // parser sees.
  std::string Write(const std::string& Name, const std::string& Bytes) const {
    const std::string vPath = (vDir / Name).string();
    WriteBinaryFile(vPath, Bytes);
    return vPath;
  }

  std::filesystem::path vDir;
};

// The sample mixes CRLF, LF and a lone CR after the accented value. It also has a key before any
// section, a comment, a blank line, padded key names, a repeated key, a key without '=' and a
// section name padded inside its brackets.
const char* const kSample =
    "orphan=before any section\r\n"
    "[DATABASEESTOQUE]\r\n"
    "; a comment=not a key\r\n"
    "\r\n"
    "  CAMINHO = 127.0.0.1/3050:/dados/estoque.fdb  \r\n"
    "USUARIO=SYSDBA\n"
    "SENHA=a=b\n"
    "SENHA=second is ignored\n"
    "Flag\n"
    "Nome=Configuração\r"
    "[ Outra ]\n"
    "Numero=42\n"
    "Hex=0x1F\n"
    "Bool=1\n"
    "Texto=abc\n";

void ExpectSample(const TMemIniFile& vIni) {
  EXPECT_EQ(vIni.ReadString("DATABASEESTOQUE", "CAMINHO", ""), "127.0.0.1/3050:/dados/estoque.fdb");
  EXPECT_EQ(vIni.ReadString("databaseestoque", "caminho", ""), "127.0.0.1/3050:/dados/estoque.fdb");
  EXPECT_EQ(vIni.ReadString("DatabaseEstoque", "Usuario", ""), "SYSDBA");
  EXPECT_EQ(vIni.ReadString("DATABASEESTOQUE", "SENHA", ""), "a=b");  // first '=' splits
  EXPECT_EQ(vIni.ReadString("DATABASEESTOQUE", "NOME", ""), "Configuração");
  // A line with no '=' still defines the key, with an empty value rather than the caller's
  // default.
  EXPECT_EQ(vIni.ReadString("DATABASEESTOQUE", "Flag", "d"), "");
  EXPECT_TRUE(vIni.ValueExists("DATABASEESTOQUE", "flag"));
  EXPECT_FALSE(vIni.ValueExists("DATABASEESTOQUE", "; a comment"));
  // Keys above the first section cannot be read under any section name.
  EXPECT_FALSE(vIni.ValueExists("DATABASEESTOQUE", "orphan"));
  EXPECT_EQ(vIni.ReadString("DATABASEESTOQUE", "FALTA", "padrão"), "padrão");
  EXPECT_EQ(vIni.ReadString("NENHUMA", "CAMINHO", ""), "");
  EXPECT_TRUE(vIni.SectionExists("outra"));
  EXPECT_FALSE(vIni.SectionExists("nenhuma"));
  EXPECT_EQ(vIni.ReadInteger("Outra", "Numero", 0), 42);
  // The 0x prefix is read as hexadecimal, so 0x1F gives 31.
  EXPECT_EQ(vIni.ReadInteger("Outra", "Hex", 0), 31);
  // Text that is not a number yields the caller's default, both here and for ReadBool below.
  EXPECT_EQ(vIni.ReadInteger("Outra", "Texto", -1), -1);
  EXPECT_EQ(vIni.ReadInteger("Outra", "Falta", 7), 7);
  EXPECT_TRUE(vIni.ReadBool("Outra", "Bool", false));
  EXPECT_TRUE(vIni.ReadBool("Outra", "Texto", true));
  EXPECT_FALSE(vIni.ReadBool("Outra", "Falta", false));
  // Section names come back trimmed, in file order, and spelled as written.
  EXPECT_EQ(vIni.ReadSections(), (std::vector<std::string>{"DATABASEESTOQUE", "Outra"}));
}

TEST_F(IniFileTest, AnsiFileWithMixedLineEnds) {
  // After conversion each accented letter is one byte, yet the values must still compare equal to
  // the source literal.
  ExpectSample(TMemIniFile(Write("ansi.ini", Utf8ToCp1252(kSample))));
}

TEST_F(IniFileTest, Utf8FileWithByteOrderMark) {
  ExpectSample(TMemIniFile(Write("utf8.ini", std::string("\xEF\xBB\xBF") + kSample)));
}

TEST_F(IniFileTest, Utf16LittleEndianFile) {
  std::string vBytes = "\xFF\xFE";
  // Each code point becomes two bytes, low byte first; this is enough because every character of
  // the sample fits in 16 bits.
  for (char32_t c : ToU32(kSample)) {
    vBytes += static_cast<char>(c & 0xFF);
    vBytes += static_cast<char>(c >> 8);
  }
  ExpectSample(TMemIniFile(Write("utf16.ini", vBytes)));
}

TEST_F(IniFileTest, MissingFileReadsAsDefaults) {
  const TMemIniFile vIni((vDir / "caminho.ini").string());
  EXPECT_EQ(vIni.ReadString("DATABASEESTOQUE", "CAMINHO", ""), "");
  EXPECT_EQ(vIni.ReadInteger("X", "Y", 5), 5);
  EXPECT_FALSE(vIni.SectionExists("DATABASEESTOQUE"));
}

TEST_F(IniFileTest, AccentedNamesIgnoreCase) {
  // Accented capitals must match their lowercase forms, so case folding has to cover more than
  // ASCII letters.
  const TMemIniFile vIni = TMemIniFile::FromText("[Seção]\nOpção=sim\n[Seção]\nOpção=não\n");
  EXPECT_EQ(vIni.ReadString("SEÇÃO", "OPÇÃO", ""), "sim");  // first occurrence wins
}

}  // namespace
}  // namespace quenarde
