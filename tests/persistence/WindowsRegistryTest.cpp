/*
 * Exercises the registry utility against the test registry held by vRegistro, whose machine root
 * is a directory on disk at vRegistro.Maquina(). Each test writes through one family of Write
 * overloads and reads back through the matching Read overloads. It checks that values keep their
 * type, and that reading a value as another type raises ERegistryException. It also checks that
 * every way of naming a key reaches the same key, and that key operations answer with booleans
 * instead of raising. The fixture's member order matters: vRegistro is built before r is bound.
 */
#include <quenarde/persistence/Util.WindowsRegistry.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/RegistroDoTeste.h"

namespace quenarde {
namespace {

class WindowsRegistryTest : public ::testing::Test {
 protected:
  // Returns the text of the Exception the action raises, or the marker "(nada levantado)" when it
  // returns normally. A missing throw then shows up as a message mismatch. Exceptions not derived
  // from Exception propagate.
  static std::string Mensagem(const std::function<void()>& pAcao) {
    try {
      pAcao();
    } catch (const Exception& E) {
      return E.what();
    }
    return "(nada levantado)";
  }

  // Declared before r, so it is constructed before the utility is fetched and destroyed after the
  // test body.
  test::TRegistroDoTeste vRegistro;
  // Calls that give no root key or branch go to HKEY_LOCAL_MACHINE under the default branch; the
  // key-naming test below shows this.
  const TWindowsRegistryUtil& r = TWindowsRegistryUtil::get();
};

TEST_F(WindowsRegistryTest, CadaTipoVoltaComoFoiGravado) {
  r.WriteString("Tipos", "Texto", "Loja São João \"1\"");
  r.WriteExpandString("Tipos", "Expansivel", "%HOME%\\dados");
  // -2147483647 - 1 is the smallest 32-bit int, written this way to avoid overflowing a positive
  // literal.
  r.WriteInteger("Tipos", "Inteiro", -2147483647 - 1);
  r.WriteBool("Tipos", "Verdade", true);
  r.WriteBool("Tipos", "Falso", false);
  // 0.1 + 0.2 is not exactly 0.3, so exact equality on reading back shows no precision was lost.
  r.WriteFloat("Tipos", "Real", 0.1 + 0.2);
  r.WriteCurrency("Tipos", "Dinheiro", TCurrency::FromRaw(-123456789012345));
  // The same serial goes to three writers. The reads show that each writer stores the whole value,
  // and that ReadDate and ReadTime do the splitting: 46367.75 gives 46367.0 and 0.75.
  r.WriteDateTime("Tipos", "Momento", TDateTime(46367.75));
  r.WriteDate("Tipos", "Dia", TDateTime(46367.75));
  r.WriteTime("Tipos", "Hora", TDateTime(46367.75));
  r.WriteBinaryData("Tipos", "Bytes", TBytes{0, 1, 0xFE, 0xFF});
  // An empty byte array still creates the value, as the ValueExists check confirms.
  r.WriteBinaryData("Tipos", "Vazio", TBytes{});

  EXPECT_EQ(r.ReadString("Tipos", "Texto"), "Loja São João \"1\"");
  EXPECT_EQ(r.ReadString("Tipos", "Expansivel"), "%HOME%\\dados");  // not expanded
  EXPECT_EQ(r.ReadInteger("Tipos", "Inteiro"), -2147483647 - 1);
  EXPECT_TRUE(r.ReadBool("Tipos", "Verdade"));
  EXPECT_FALSE(r.ReadBool("Tipos", "Falso"));
  EXPECT_EQ(r.ReadFloat("Tipos", "Real"), 0.1 + 0.2);  // all 8 bytes kept
  EXPECT_EQ(r.ReadCurrency("Tipos", "Dinheiro"), TCurrency::FromRaw(-123456789012345));
  EXPECT_EQ(r.ReadDateTime("Tipos", "Momento").Value, 46367.75);
  EXPECT_EQ(r.ReadDate("Tipos", "Momento").Value, 46367.0);
  EXPECT_EQ(r.ReadTime("Tipos", "Momento").Value, 0.75);
  EXPECT_EQ(r.ReadDateTime("Tipos", "Dia").Value, 46367.75);  // stored whole
  EXPECT_EQ(r.ReadTime("Tipos", "Hora").Value, 0.75);
  EXPECT_EQ(r.ReadBinaryData("Tipos", "Bytes"), (TBytes{0, 1, 0xFE, 0xFF}));
  EXPECT_TRUE(r.ValueExists("Tipos", "Vazio"));
  EXPECT_EQ(r.ReadBinaryData("Tipos", "Vazio"), TBytes{});

  // Booleans are numbers: any non-zero one reads true.
  r.WriteInteger("Tipos", "Sete", 7);
  EXPECT_TRUE(r.ReadBool("Tipos", "Sete"));
}

TEST_F(WindowsRegistryTest, TipoDiferenteDoGravadoLevanta) {
  r.WriteString("Tipos", "Texto", "1");
  r.WriteInteger("Tipos", "Inteiro", 1);
  r.WriteBinaryData("Tipos", "Curto", TBytes{1, 2, 3, 4});
  EXPECT_THROW(r.ReadInteger("Tipos", "Texto"), ERegistryException);
  EXPECT_THROW(r.ReadString("Tipos", "Inteiro"), ERegistryException);
  EXPECT_THROW(r.ReadBinaryData("Tipos", "Texto"), ERegistryException);
  // An integer value is not widened to a float on reading.
  EXPECT_THROW(r.ReadFloat("Tipos", "Inteiro"), ERegistryException);
  EXPECT_THROW(r.ReadDateTime("Tipos", "Curto"), ERegistryException);  // not 8 bytes
}

// Forma1 passes the branch with a trailing backslash. Forma2 passes root and joined path. Forma3
// passes branch and subkey. Forma4 passes the subkey alone. Each value is then read back through
// two other forms.
TEST_F(WindowsRegistryTest, AsCincoFormasNomeiamAMesmaChave) {
  const std::string vRamo = "SOFTWARE\\QNV Informatica";
  r.WriteString(HKEY_LOCAL_MACHINE, vRamo + "\\", "Morvane", "Forma1", "1");
  r.WriteString(HKEY_LOCAL_MACHINE, vRamo + "\\Morvane", "Forma2", "2");
  r.WriteString(vRamo, "Morvane", "Forma3", "3");
  r.WriteString("Morvane", "Forma4", "4");
  for (const char* vNome : {"Forma1", "Forma2", "Forma3", "Forma4"}) {
    SCOPED_TRACE(vNome);
    EXPECT_EQ(r.ReadString(vRamo + "\\", "Morvane", vNome),
              r.ReadString(HKEY_LOCAL_MACHINE, vRamo + "\\Morvane", vNome));
    EXPECT_TRUE(r.ValueExists("Morvane", vNome));
  }
  // JoinKey adds a backslash only when the first part lacks one, so "A\\" + "B" and "A" + "B" both
  // give "A\\B".
  EXPECT_EQ(TWindowsRegistryUtil::JoinKey("A\\", "B"), "A\\B");
  EXPECT_EQ(TWindowsRegistryUtil::JoinKey("A", "B"), "A\\B");

  // With neither branch nor subkey, the value lands directly in the default branch.
  r.WriteInteger("NoRamo", 5);
  EXPECT_EQ(r.ReadInteger(HKEY_LOCAL_MACHINE, vRamo, "NoRamo"), 5);
  EXPECT_TRUE(r.KeyExists(HKEY_LOCAL_MACHINE, vRamo + "\\Morvane"));
  EXPECT_TRUE(r.KeyExists(vRamo, "Morvane"));
  EXPECT_TRUE(r.KeyExists("Morvane"));
  // Backslashes in the key path become directory levels under the machine root. The user root
  // stays empty because nothing so far targeted HKEY_CURRENT_USER.
  EXPECT_TRUE(
      std::filesystem::is_directory(vRegistro.Maquina() + "/SOFTWARE/QNV Informatica/Morvane"));
  EXPECT_TRUE(std::filesystem::is_empty(vRegistro.Usuario()));

  r.WriteString(HKEY_CURRENT_USER, "Software\\X", "Usuario", "u");
  EXPECT_EQ(r.ReadString(HKEY_CURRENT_USER, "Software", "X", "Usuario"), "u");
  // The same path written under HKEY_CURRENT_USER is not visible under HKEY_LOCAL_MACHINE.
  EXPECT_FALSE(r.KeyExists(HKEY_LOCAL_MACHINE, "Software\\X"));
}

TEST_F(WindowsRegistryTest, ChaveOuValorFaltandoDaoAsMensagens) {
  // Without an explicit root, the message quotes the default branch joined to the subkey.
  EXPECT_EQ(Mensagem([&] { r.ReadString("Nada", "CaminhoBD"); }),
            "A chave \"SOFTWARE\\QNV Informatica\\Nada\" não pôde ser aberta.");
  // With an explicit root, only the joined branch and subkey appear, and no root name is shown.
  EXPECT_EQ(Mensagem([&] { r.ReadInteger(HKEY_CURRENT_USER, "A\\", "B", "x"); }),
            "A chave \"A\\B\" não pôde ser aberta.");
  // Creating the key first moves the failure from opening the key to finding the value.
  r.CreateKey("Morvane");
  EXPECT_EQ(Mensagem([&] { r.ReadDateTime("Morvane", "CaminhoBD"); }),
            "O valor \"CaminhoBD\" não existe na chave \"SOFTWARE\\QNV Informatica\\Morvane\".");
  // A path that climbs above the root with ".." makes writes raise. CreateKey reports the same
  // refusal with false.
  EXPECT_EQ(Mensagem([&] { r.WriteString(HKEY_LOCAL_MACHINE, "A\\..\\..", "x", "y"); }),
            "A chave \"A\\..\\..\" não pôde ser criada/aberta.");
  EXPECT_FALSE(r.CreateKey(HKEY_LOCAL_MACHINE, "..\\fora"));
}

TEST_F(WindowsRegistryTest, OperacoesDeChaveRespondemSemLevantar) {
  EXPECT_FALSE(r.ValueExists("Nada", "x"));
  EXPECT_FALSE(r.KeyExists("Nada"));
  EXPECT_TRUE(r.DeleteValue("Nada", "x"));  // opens it, creating it
  EXPECT_TRUE(r.KeyExists("Nada"));

  r.WriteString("Nada", "x", "1");
  r.WriteString("Nada", "y", "2");
  // Value names match without regard to case: "X" removes "x" and leaves "y".
  EXPECT_TRUE(r.DeleteValue("Nada", "X"));
  EXPECT_FALSE(r.ValueExists("Nada", "x"));
  EXPECT_EQ(r.ReadString("Nada", "y"), "2");

  EXPECT_TRUE(r.CreateKey("Pai\\Filho\\Neto"));
  EXPECT_TRUE(r.CreateKey("Pai\\Filho\\Neto"));  // already there
  // DeleteKey removes the whole subtree. It returns false once the key is gone, and also for a
  // path that escapes the root.
  EXPECT_TRUE(r.DeleteKey("Pai"));
  EXPECT_FALSE(r.KeyExists("Pai\\Filho"));
  EXPECT_FALSE(r.DeleteKey("Pai"));
  EXPECT_FALSE(r.DeleteValue(HKEY_LOCAL_MACHINE, "..", "x"));
}

}  // namespace
}  // namespace quenarde
