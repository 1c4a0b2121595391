/*
 * Tests the shared `TCriptografia` instance. The string cipher writes only digits and uppercase
 * letters, two symbols per character, padded to a minimum character count. The file is also
 * checked for decimal and Base64 encodings and for a password-based file scramble written next to
 * the input under another extension. Tests that pin exact cipher text skip themselves when a site
 * key file supplies the key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <quenarde/infra/ChaveCifra.h>
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Text.h>

namespace quenarde {
namespace {

// Every test goes through the one instance returned by `get()`, so they all use the same key.
const TCriptografia& Cifra() { return TCriptografia::get(); }

// Checks that cipher text uses only 0-9 and A-Z. An empty string passes.
bool SoSimbolos(const std::string& pTexto) {
  for (const char c : pTexto) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

TEST(CriptografiaTest, ChavePadraoSemArquivoDaChave) {
  // The expected key applies only when no site key is found; a site key would make this check
  // wrong.
  if (ChaveCifraDoSite()) GTEST_SKIP() << "chave do site nesta máquina";
  EXPECT_EQ(Cifra().Chave(), U"MIRPOL");
}

// The generator constants are a file format: values already stored in
// caminho.ini files must keep deciphering.
TEST(CriptografiaTest, ValoresConhecidosNaoMudam) {
  if (ChaveCifraDoSite()) GTEST_SKIP() << "chave do site nesta máquina";
  // The second argument is a minimum length in characters: "SYSDBA" with 10 gives 20 symbols.
  EXPECT_EQ(Cifra().encriptaString("masterkey", 0), "AL62HQ5FMCDEQHLJ27");
  EXPECT_EQ(Cifra().encriptaString("SYSDBA", 10), "KMMUCMKAPLBIVWPINMTV");
  EXPECT_EQ(Cifra().decriptaString("KMMUCMKAPLBIVWPINMTV"), "SYSDBA");
}

TEST(CriptografiaTest, TextoVazioETamanhoMinimo) {
  EXPECT_EQ(Cifra().encriptaString("", 0), "");
  // Empty text padded to 8 characters gives 16 symbols, and deciphering drops the padding again to
  // return "".
  const std::string vCifra = Cifra().encriptaString("", 8);
  EXPECT_EQ(vCifra.size(), 16u);
  EXPECT_TRUE(SoSimbolos(vCifra));
  EXPECT_EQ(Cifra().decriptaString(vCifra), "");
}

TEST(CriptografiaTest, IdaEVoltaPreservaTextos) {
  const struct {
    std::string Texto;
    int Tamanho;
  } vCasos[] = {
      {"a", 0},      {"masterkey", 0},           {"masterkey", 20},
      {"SYSDBA", 6}, {"~!@#$%^&*()", 3},         {"ação çÉü ñ ÿ", 0},
      {"ãõ", 30},    {std::string(300, 'x'), 0}, {" espaço final ", 0},
  };
  for (const auto& vCaso : vCasos) {
    const std::string vCifra = Cifra().encriptaString(vCaso.Texto, vCaso.Tamanho);
    SCOPED_TRACE(vCaso.Texto);
    EXPECT_TRUE(SoSimbolos(vCifra));
    // `Length` counts characters, not UTF-8 bytes, so the size checked is twice the larger of that
    // count and the minimum: "ãõ" with 30 gives 60 symbols.
    const std::size_t vCaracteres = static_cast<std::size_t>(Length(vCaso.Texto));
    EXPECT_EQ(vCifra.size(), 2 * std::max<std::size_t>(vCaracteres, vCaso.Tamanho));
    EXPECT_EQ(Cifra().decriptaString(vCifra), vCaso.Texto);
  }
}

TEST(CriptografiaTest, CaractereAcimaDe255PerdeByteAlto) {
  // U+0141 (Ł) keeps only 0x41.
  EXPECT_EQ(Cifra().decriptaString(Cifra().encriptaString("Ł", 0)), "A");
}

TEST(CriptografiaTest, MudarUmCaracterePropagaParaOsSeguintes) {
  const std::string a = Cifra().encriptaString("abcdefgh", 0);
  const std::string b = Cifra().encriptaString("abcXefgh", 0);
  // Characters 0-2 match, so the first 6 symbols match. The change at character 3 alters its own
  // pair and every pair after it.
  EXPECT_EQ(a.substr(0, 6), b.substr(0, 6));
  for (std::size_t vPar = 3; vPar < 8; ++vPar) {
    EXPECT_NE(a.substr(2 * vPar, 2), b.substr(2 * vPar, 2)) << "par " << vPar;
  }
}

TEST(CriptografiaTest, DecifraEntradaEstranhaSemFalhar) {
  EXPECT_EQ(Cifra().decriptaString(""), "");
  // Symbols outside the cipher alphabet must not make deciphering throw.
  EXPECT_NO_THROW(Cifra().decriptaString("a#b-?*Z"));
  // A trailing odd symbol is ignored.
  const std::string vCifra = Cifra().encriptaString("senha", 0);
  EXPECT_EQ(Cifra().decriptaString(vCifra + "Q"), "senha");
}

TEST(CriptografiaTest, CodificacaoDecimal) {
  // Three decimal digits per character, in reverse order: "ABC" gives 067, 066, 065.
  EXPECT_EQ(Cifra().EncriptaASCII("ABC", 3), "067066065");
  EXPECT_EQ(Cifra().DecriptaASCII("067066065", 3), "ABC");
  const std::string vTexto = "Usuário-Longo";
  const std::string vDigitos = Cifra().EncriptaASCII(vTexto, 13);
  // "Usuário-Longo" is 13 characters, so 39 digits, even though "á" takes two bytes in UTF-8.
  EXPECT_EQ(vDigitos.size(), 39u);
  EXPECT_EQ(Cifra().DecriptaASCII(vDigitos, 13), vTexto);
  // Short text and small size: padded with blanks first.
  EXPECT_EQ(Cifra().EncriptaASCII("A", 2), "032065");
  // A non-digit inside a three-digit group raises `EConvertError`.
  EXPECT_THROW(Cifra().DecriptaASCII("06x066065", 3), EConvertError);
}

TEST(CriptografiaTest, Base64ComQuebraDeLinha) {
  EXPECT_EQ(Cifra().EncriptaBase64(""), "");
  EXPECT_EQ(Cifra().EncriptaBase64("Man"), "TWFu");
  EXPECT_EQ(Cifra().EncriptaBase64("Ma"), "TWE=");
  // The text is encoded as its UTF-8 bytes: "ção" is 5 bytes, giving 8 characters with one '=' of
  // padding.
  EXPECT_EQ(Cifra().EncriptaBase64("ção"), "w6fDo28=");
  const std::string vLongo(100, 'a');
  const std::string vCodificado = Cifra().EncriptaBase64(vLongo);
  ASSERT_GT(vCodificado.size(), 78u);
  // Lines are 76 characters long and joined by CRLF, with none after the last line: 100 bytes give
  // 136 characters, as 76 + CRLF + 60.
  EXPECT_EQ(vCodificado.substr(76, 2), "\r\n");
  EXPECT_EQ(vCodificado.find("\r\n", 78), std::string::npos);
  EXPECT_EQ(Cifra().DecriptaBase64(vCodificado), vLongo);
  EXPECT_EQ(Cifra().DecriptaBase64("w6fDo28="), "ção");
  // Exactly 57 bytes give one line of 76 characters and no trailing break.
  EXPECT_EQ(Cifra().EncriptaBase64(std::string(57, 'b')).size(), 76u);
}

class CriptografiaArquivoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process ID and the test name, so separate test runs and separate
    // tests never share files.
    vDir = std::filesystem::temp_directory_path() /
           ("quenarde-cifra-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(vDir);
  }
  void TearDown() override { std::filesystem::remove_all(vDir); }

  std::string Grava(const std::string& pNome, const std::string& pBytes) {
    const std::string vCaminho = (vDir / pNome).string();
    std::ofstream(vCaminho, std::ios::binary) << pBytes;
    return vCaminho;
  }
  std::string Le(const std::string& pNome) {
    std::ifstream vArquivo(vDir / pNome, std::ios::binary);
    std::stringstream vConteudo;
    vConteudo << vArquivo.rdbuf();
    return vConteudo.str();
  }

  std::filesystem::path vDir;
};

TEST_F(CriptografiaArquivoTest, SenhaVaziaCopiaOArquivo) {
  // Includes a NUL, 0xff and CRLF, so an exact match shows a byte-for-byte copy.
  const std::string vBytes("dados\0\xff binarios\r\n", 19);
  Cifra().encriptaArquivo(Grava("relatorio.txt", vBytes), "");
  // The output keeps the input's name with the extension replaced by .qnv.
  EXPECT_EQ(Le("relatorio.qnv"), vBytes);
}

TEST_F(CriptografiaArquivoTest, IdaEVoltaComSenha) {
  std::string vBytes;
  for (int i = 0; i < 1000; ++i) vBytes += static_cast<char>(i * 7);
  EXPECT_TRUE(Cifra().encriptaArquivo(Grava("dados.bin", vBytes), "séKr3t"));
  const std::string vEmbaralhado = Le("dados.qnv");
  ASSERT_EQ(vEmbaralhado.size(), vBytes.size());
  // The first byte passes through unchanged, yet the output as a whole differs from the input.
  EXPECT_EQ(vEmbaralhado[0], vBytes[0]);
  EXPECT_NE(vEmbaralhado, vBytes);
  // Second byte: XOR with 's'.
  EXPECT_EQ(static_cast<unsigned char>(vEmbaralhado[1]),
            static_cast<unsigned char>(vBytes[1]) ^ 's');
  // The third argument is the output extension, so deciphering dados.qnv writes dados.out.
  EXPECT_TRUE(Cifra().decriptaArquivo((vDir / "dados.qnv").string(), "séKr3t", "out"));
  EXPECT_EQ(Le("dados.out"), vBytes);
}

TEST_F(CriptografiaArquivoTest, ErrosDoSistemaDeArquivos) {
  // A missing input raises `EFOpenError`. When a folder already occupies the .qnv output path,
  // `EFCreateError` is raised instead.
  EXPECT_THROW(Cifra().encriptaArquivo((vDir / "naoexiste.txt").string(), "x"), EFOpenError);
  const std::string vEntrada = Grava("a.txt", "abc");
  std::filesystem::create_directory(vDir / "a.qnv");  // output path taken by a folder
  EXPECT_THROW(Cifra().encriptaArquivo(vEntrada, "x"), EFCreateError);
}

}  // namespace
}  // namespace quenarde
