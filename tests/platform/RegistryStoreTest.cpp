/*
 * Tests TRegistryStore, which keeps registry-style keys as folders under a hive folder and each
 * key's values in a valores.reg text file. The fixture's vRegistro provides the machine and user
 * hive folders that tests inspect on disk, and vStore works on the machine hive. The cases cover
 * the value text format and its parse errors, and key and value names that ignore case but keep
 * their first spelling. They also cover refusal of key paths that leave the hive, folder and file
 * modes that do not depend on the umask, leftover temporary files, and two processes writing to
 * the same key.
 */
#include <quenarde/platform/RegistryStore.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RegistroDoTeste.h"

namespace quenarde {
namespace {

// Both hives in folders of the test; the variables are restored afterwards.
class RegistryStoreTest : public ::testing::Test {
 protected:
  // Builds a plain text value, with the integer and byte fields left empty.
  static TRegValue Texto(const std::string& pNome, const std::string& pTexto) {
    return TRegValue{pNome, TRegDataType::rdString, pTexto, 0, {}};
  }

  test::TRegistroDoTeste vRegistro;
  // Members are built in declaration order, so vStore is created after vRegistro.
  TRegistryStore vStore{HKEY_LOCAL_MACHINE};
};

TEST_F(RegistryStoreTest, ArquivoDeValoresIdaEVolta) {
  // Names and texts hold quotes, backslashes, CR/LF, tabs, control bytes and an embedded NUL. The
  // integers sit at both 32-bit limits and one binary value is empty, so escaping and parsing are
  // tested at their edges.
  const std::vector<TRegValue> vValores = {
      Texto("", "valor padrão"),
      Texto("Aspas \"e\" \\barra", "linha1\r\nlinha2\ttab \"x\" \\ fim\\"),
      Texto("controle", std::string("a\x01\x7F", 3) + std::string(1, '\0') + "b"),
      Texto("vazio", ""),
      TRegValue{"Exp", TRegDataType::rdExpandString, "%HOME%\\dados", 0, {}},
      TRegValue{"Min", TRegDataType::rdInteger, {}, INT32_MIN, {}},
      TRegValue{"Max", TRegDataType::rdInteger, {}, INT32_MAX, {}},
      TRegValue{"Bin", TRegDataType::rdBinary, {}, 0, {0x00, 0xA0, 0xFF, 0x0D, 0x0A}},
      TRegValue{"BinVazio", TRegDataType::rdBinary, {}, 0, {}},
  };
  const std::string vTexto = TRegistryStore::FormatValues(vValores);
  // One line per value (plus the comment): nothing of the data breaks a line.
  EXPECT_EQ(std::count(vTexto.begin(), vTexto.end(), '\n'), 10) << vTexto;
  const std::vector<TRegValue> vLidos = TRegistryStore::ParseValues(vTexto);
  // Values come back in the order written, so they are compared by index.
  ASSERT_EQ(vLidos.size(), vValores.size());
  for (std::size_t i = 0; i < vValores.size(); ++i) {
    SCOPED_TRACE(vValores[i].Name);
    EXPECT_EQ(vLidos[i].Name, vValores[i].Name);
    EXPECT_EQ(vLidos[i].Type, vValores[i].Type);
    EXPECT_EQ(vLidos[i].Text, vValores[i].Text);
    EXPECT_EQ(vLidos[i].Integer, vValores[i].Integer);
    EXPECT_EQ(vLidos[i].Bytes, vValores[i].Bytes);
  }
}

TEST_F(RegistryStoreTest, ArquivoEscritoAMaoELinhasRuins) {
  // The parser accepts a leading byte order mark, comment and blank lines, and CRLF endings. It
  // also accepts spaces around '=' and after the type prefix, and hex digits in either case.
  const std::vector<TRegValue> vLidos = TRegistryStore::ParseValues(
      "\xEF\xBB\xBF; feito por um operador\r\n\r\n  \"A\"=texto:\"x\"  \r\n\"B\" = numero: 42\r\n"
      "\"C\" = binario:0a0B\r\n");
  ASSERT_EQ(vLidos.size(), 3u);
  EXPECT_EQ(vLidos[0].Text, "x");
  EXPECT_EQ(vLidos[1].Integer, 42);
  EXPECT_EQ(vLidos[2].Bytes, (std::vector<std::uint8_t>{0x0A, 0x0B}));

  const char* vRuins[] = {
      "A = texto:\"x\"",            // name without quotes
      "\"A\" texto:\"x\"",          // no '='
      "\"A\" = texto:\"x",          // unterminated text
      "\"A\" = texto:\"\\q\"",      // unknown escape
      "\"A\" = data:\"x\"",         // unknown type
      "\"A\" = numero:2147483648",  // past 32 bits
      "\"A\" = numero:12a",        "\"A\" = binario:0G",
      "\"A\" = binario:ABC",       "\"A\" = texto:\"x\" lixo",
  };
  // Each bad line follows one valid comment line, so the message must name 'linha 2' to show that
  // errors point at the offending line.
  for (const char* vLinha : vRuins) {
    try {
      TRegistryStore::ParseValues("; ok\n" + std::string(vLinha) + "\n");
      ADD_FAILURE() << "accepted: " << vLinha;
    } catch (const ERegistryException& E) {
      EXPECT_NE(std::string(E.what()).find("linha 2"), std::string::npos) << E.what();
    }
  }
}

TEST_F(RegistryStoreTest, NomesIgnoramCaixaEGuardamAPrimeiraGrafia) {
  // Key paths use backslashes, and lookup ignores case as well as leading, trailing or doubled
  // separators.
  vStore.CreateKey("Software\\QNV Informatica\\Morvane");
  EXPECT_TRUE(vStore.KeyExists("SOFTWARE\\qnv informatica\\MORVANE"));
  EXPECT_TRUE(vStore.KeyExists("\\Software\\\\QNV Informatica\\Morvane\\"));
  vStore.CreateKey("SOFTWARE\\QNV INFORMATICA\\Outra");  // reuses the existing folders
  // The second key was created under another spelling, yet only one subkey exists, keeping the
  // spelling it was first created with.
  EXPECT_EQ(vStore.SubKeys("software"), std::vector<std::string>{"QNV Informatica"});
  EXPECT_TRUE(
      std::filesystem::is_directory(vRegistro.Maquina() + "/Software/QNV Informatica/Outra"));

  vStore.WriteValue("software\\qnv informatica\\morvane", Texto("CaminhoBD", "/a.fdb"));
  // The second write differs only in case, so it replaces the data but keeps the name as first
  // written.
  vStore.WriteValue("SOFTWARE\\QNV Informatica\\Morvane", Texto("CAMINHOBD", "/b.fdb"));
  const std::vector<TRegValue> vValores = vStore.Values("Software\\QNV Informatica\\Morvane");
  ASSERT_EQ(vValores.size(), 1u);
  EXPECT_EQ(vValores[0].Name, "CaminhoBD");
  EXPECT_EQ(vStore.ReadValue("Software\\QNV Informatica\\Morvane", "caminhobd")->Text, "/b.fdb");
  EXPECT_FALSE(vStore.ReadValue("Software\\QNV Informatica\\Morvane", "Outro").has_value());

  EXPECT_TRUE(vStore.DeleteValue("Software\\QNV Informatica\\Morvane", "caminhoBD"));
  EXPECT_FALSE(vStore.DeleteValue("Software\\QNV Informatica\\Morvane", "caminhoBD"));
  // Deleting a key also removes its subkeys, while the parent key remains.
  EXPECT_TRUE(vStore.DeleteKey("software\\QNV informatica"));
  EXPECT_FALSE(vStore.KeyExists("Software\\QNV Informatica\\Morvane"));
  EXPECT_TRUE(vStore.KeyExists("Software"));
  EXPECT_FALSE(vStore.DeleteKey(""));  // never the hive itself
}

TEST_F(RegistryStoreTest, CaminhoQueSairiaDaColmeiaERecusado) {
  const std::string vFora = vRegistro.Maquina() + "-fora";
  // These paths either climb out of the hive, are absolute, use a forward slash, name the values
  // file itself or carry a NUL. Every operation must refuse all of them.
  const std::string vRecusados[] = {
      "..",
      "a\\..\\..\\x",
      ".",
      "/tmp/x",
      "a/b",
      "..\\" + vFora,
      "valores.reg",
      "a\\VALORES.REG",
      std::string("a\0b", 3),
  };
  for (const std::string& vChave : vRecusados) {
    SCOPED_TRACE(vChave);
    EXPECT_FALSE(vStore.KeyExists(vChave));
    EXPECT_THROW(vStore.CreateKey(vChave), ERegistryException);
    EXPECT_THROW(vStore.WriteValue(vChave, Texto("x", "y")), ERegistryException);
    EXPECT_FALSE(vStore.DeleteKey(vChave));
  }
  // The refused calls created nothing beside the hive or inside it.
  EXPECT_FALSE(std::filesystem::exists(vFora));
  EXPECT_TRUE(std::filesystem::is_empty(vRegistro.Maquina()));
}

TEST_F(RegistryStoreTest, ChaveInexistenteLevantaNaLeituraENaEscrita) {
  // Reading, writing and listing under a key that does not exist throw instead of creating it,
  // while KeyExists only reports false.
  EXPECT_THROW(vStore.ReadValue("Nao\\Existe", "x"), ERegistryException);
  EXPECT_THROW(vStore.WriteValue("Nao\\Existe", Texto("x", "y")), ERegistryException);
  EXPECT_THROW(vStore.Values("Nao"), ERegistryException);
  EXPECT_FALSE(vStore.KeyExists("Nao"));
}

TEST_F(RegistryStoreTest, ColmeiasSaoPastasSeparadas) {
  // The user hive lives in its own folder, so a key made there is absent from the machine hive.
  TRegistryStore vDoUsuario(HKEY_CURRENT_USER);
  vDoUsuario.CreateKey("Software\\X");
  vDoUsuario.WriteValue("Software\\X", Texto("v", "usuario"));
  EXPECT_FALSE(vStore.KeyExists("Software\\X"));
  EXPECT_TRUE(std::filesystem::exists(vRegistro.Usuario() + "/Software/X/valores.reg"));

  ::unsetenv("QUENARDE_REGISTRO_USUARIO");
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  // With its override variable unset, the user hive is placed under XDG_CONFIG_HOME.
  EXPECT_EQ(TRegistryStore::HiveFolder(HKEY_CURRENT_USER), "/cfg/quenarde/registro");
  ::unsetenv("QUENARDE_REGISTRO_MAQUINA");
  // With its override unset, the machine hive falls back to a fixed system folder.
  EXPECT_EQ(TRegistryStore::HiveFolder(HKEY_LOCAL_MACHINE), "/var/lib/quenarde/registro");
  ::unsetenv("XDG_CONFIG_HOME");
}

// A temporary file left by a writer that died before its rename changes
// nothing: the values file is either the old one or the new one.
TEST_F(RegistryStoreTest, SobraDeGravacaoInterrompidaNaoAtrapalha) {
  vStore.CreateKey("K");
  vStore.WriteValue("K", Texto("a", "1"));
  // A dot-prefixed temporary file holding a cut-off line sits beside the values file. The next
  // write and the listings must ignore it, and it must not show up as a subkey.
  std::ofstream(vRegistro.Maquina() + "/K/.valores.reg.Xy12Zw") << "\"a\" = texto:\"meio-escr";
  vStore.WriteValue("K", Texto("b", "2"));
  const std::vector<TRegValue> vValores = vStore.Values("K");
  ASSERT_EQ(vValores.size(), 2u);
  EXPECT_EQ(vValores[0].Text, "1");
  EXPECT_EQ(vValores[1].Text, "2");
  EXPECT_EQ(vStore.SubKeys("K"), std::vector<std::string>{});
}

// Returns the permission bits, including setuid, setgid and sticky; lstat keeps a symbolic link
// from being followed.
mode_t Modo(const std::string& pCaminho) {
  struct stat vInfo {};
  EXPECT_EQ(::lstat(pCaminho.c_str(), &vInfo), 0) << pCaminho;
  return vInfo.st_mode & 07777;
}

// Values may hold a password: each hive's folders and files get their mode at creation, with
// no help from the umask (0 here), and a rewrite keeps it. The machine hive is readable by its
// group (the service's), the user hive by its user alone; neither by others.
TEST_F(RegistryStoreTest, ModosDePastasEArquivosNaoDependemDaUmask) {
  struct TCaso {
    THive Colmeia;
    std::string Raiz;
    mode_t Pasta;
    mode_t Arquivo;
  };
  // With umask 0, any mode narrower than the default comes from the store itself.
  const mode_t vUmaskAnterior = ::umask(0);
  for (const TCaso& vCaso : {TCaso{HKEY_LOCAL_MACHINE, vRegistro.Maquina(), 0750, 0640},
                             TCaso{HKEY_CURRENT_USER, vRegistro.Usuario(), 0700, 0600}}) {
    SCOPED_TRACE(TRegistryStore::HiveName(vCaso.Colmeia));
    // Neither the hive folder nor its parent exists yet, so the store has to create the whole
    // chain with the hive's folder mode.
    const std::string vColmeia = vCaso.Raiz + "/nova/registro";  // missing hive and parent
    ::setenv(vCaso.Colmeia == HKEY_LOCAL_MACHINE ? "QUENARDE_REGISTRO_MAQUINA"
                                                 : "QUENARDE_REGISTRO_USUARIO",
             vColmeia.c_str(), 1);
    TRegistryStore vColmeiaStore(vCaso.Colmeia);
    vColmeiaStore.CreateKey("Software\\QNV");
    vColmeiaStore.WriteValue("Software\\QNV", Texto("SenhaBD", "segredo"));
    // The second write rewrites the values file, so the checked file mode is the one left after a
    // rewrite.
    vColmeiaStore.WriteValue("Software\\QNV", Texto("Usuario", "SYSDBA"));
    for (const std::string& vPasta :
         {vCaso.Raiz + "/nova", vColmeia, vColmeia + "/Software", vColmeia + "/Software/QNV"}) {
      EXPECT_EQ(Modo(vPasta), vCaso.Pasta) << vPasta;
    }
    EXPECT_EQ(Modo(vColmeia + "/Software/QNV/valores.reg"), vCaso.Arquivo);
  }
  ::umask(vUmaskAnterior);
}

TEST_F(RegistryStoreTest, DoisProcessosGravandoNaMesmaChaveNaoPerdemValores) {
  vStore.CreateKey("Concorrida");
  constexpr int kPorProcesso = 60;
  std::vector<pid_t> vFilhos;
  for (const char* vPrefixo : {"a", "b"}) {
    // Each of two children writes 60 distinct values to the same key through its own store. If one
    // writer's read-modify-write overwrote the other's, values would be lost.
    const pid_t vPid = ::fork();
    ASSERT_GE(vPid, 0);
    if (vPid == 0) {
      int vCodigo = 0;
      try {
        TRegistryStore vProprio(HKEY_LOCAL_MACHINE);
        for (int i = 0; i < kPorProcesso; ++i) {
          vProprio.WriteValue("Concorrida", Texto(vPrefixo + std::to_string(i), "v"));
        }
      } catch (...) {
        vCodigo = 1;
      }
      ::_exit(vCodigo);
    }
    vFilhos.push_back(vPid);
  }
  for (const pid_t vPid : vFilhos) {
    int vStatus = 0;
    ::waitpid(vPid, &vStatus, 0);
    // A child whose writes threw reports exit code 1.
    EXPECT_TRUE(WIFEXITED(vStatus) && WEXITSTATUS(vStatus) == 0);
  }
  // Both children's values must survive: 2 × 60 = 120.
  EXPECT_EQ(vStore.Values("Concorrida").size(), 2u * kPorProcesso);
}

}  // namespace
}  // namespace quenarde
