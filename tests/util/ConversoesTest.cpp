/*
 * Checks the conversion, file, validation and code-generation helpers through the static
 * UClassFuncoes::TFuncoes members, the Util::Funcoes instance, or both. Each test feeds fixed
 * inputs and compares exact outputs, including the fallback returned for empty, missing or
 * malformed input. File tests write real files under a TTempDir and read them back. The CNPJ test
 * requires three validators to agree on every row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include <quenarde/base/UValidacoes.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde {
namespace {

using CF = UClassFuncoes::TFuncoes;
using test::TTempDir;
Util::Funcoes::TFuncoes& F() { return Util::Funcoes::TFuncoes::get(); }

TEST(VersaoEmNumero, Casos) {
  const std::vector<std::pair<std::string, int>> vCasos = {{"", 0},
                                                           {"  ", 0},
                                                           {"1.2.3.45", 12345},
                                                           {"2.10.5.123", 2105123},
                                                           {"1.0.1.1 (beta)", 1011},
                                                           {"1.2.3.4.5.6.7.8", 1234567},
                                                           {"1.2.3.4.5.6", 1234560},
                                                           {"1.b.g", 120},
                                                           {"(1.2)", 0},
                                                           {"x.y", 0}};
  for (const auto& [v, n] : vCasos) EXPECT_EQ(F().VersaoEmNumero(v), n) << v;
}

TEST(TamanhoArquivo, TextosDeTamanho) {
  // true divides by 1000 and false by 1024, with two decimals and a comma. A value just under the
  // next unit stays in the smaller one, so 999999 bytes reads 1000,00 KB, and zero reads Nenhum.
  EXPECT_EQ(F().TamanhoArquivoFromBytesToString(0, true), "Nenhum");
  EXPECT_EQ(F().TamanhoArquivoFromBytesToString(999999, true), "1000,00 KB");
  EXPECT_EQ(F().TamanhoArquivoFromBytesToString(1000000, true), "1,00 MB");
  EXPECT_EQ(F().TamanhoArquivoFromBytesToString(1000000000, true), "1,00 GB");
  EXPECT_EQ(F().TamanhoArquivoFromBytesToString(1048575, false), "1024,00 KB");
  EXPECT_EQ(F().TamanhoArquivoFromBytesToString(1048576, false), "1,00 MB");
  EXPECT_EQ(F().TamanhoArquivoFromBytesToString(1073741824, false), "1,00 GB");
  // The count is beyond 32 bits, so the size must travel as a 64-bit value.
  EXPECT_EQ(F().TamanhoArquivoFromBytesToString(4294967296LL * 3, false), "12,00 GB");
  EXPECT_EQ(F().TamanhoArquivoFromKilobytesToString(0, false), "Nenhum");
  EXPECT_EQ(F().TamanhoArquivoFromKilobytesToString(999, true), "999,00 KB");
  EXPECT_EQ(F().TamanhoArquivoFromKilobytesToString(1500, true), "1,50 MB");
  EXPECT_EQ(F().TamanhoArquivoFromKilobytesToString(1048576, false), "1,00 GB");
  EXPECT_EQ(F().TamanhoArquivoFromMegabytesToString(999, true), "999,00 MB");
  EXPECT_EQ(F().TamanhoArquivoFromMegabytesToString(2048, false), "2,00 GB");
}

TEST(Arquivos, TamanhoUltimasLinhasECaminhos) {
  TTempDir vDir;
  const std::string vArquivo = vDir.File("log.txt");
  // Written in binary so the CR LF pairs stay as they are: 7 + 6 + 6 gives the 19 bytes checked
  // next.
  std::ofstream(vArquivo, std::ios::binary) << "  um \r\ndois\r\n tres\n";
  EXPECT_EQ(F().TamanhoArquivo(vArquivo), 19);
  // A missing file has size 0, and its last lines come back as an empty string.
  EXPECT_EQ(F().TamanhoArquivo(vDir.File("nao.txt")), 0);
  // Each line is trimmed and followed by " | ". A count of -1, or one larger than the file,
  // returns every line.
  EXPECT_EQ(F().RetornaUltimasLinhasArquivo(vArquivo, 2), "dois | tres | ");
  EXPECT_EQ(F().RetornaUltimasLinhasArquivo(vArquivo, -1), "um | dois | tres | ");
  EXPECT_EQ(F().RetornaUltimasLinhasArquivo(vArquivo, 5), "um | dois | tres | ");
  EXPECT_EQ(F().RetornaUltimasLinhasArquivo(vDir.File("nao.txt"), 2), "");

  EXPECT_EQ(F().ReduzTamanhoPatchFile("/a/b/arquivo.txt", 13), "/a/b/arquivo.txt");
  // At limit 20 the long path keeps its first folder, two dots and the file name. The short path
  // at limit 13 comes back unchanged.
  EXPECT_EQ(F().ReduzTamanhoPatchFile("/pasta/longa/demais/arquivo.txt", 20),
            "/pasta../arquivo.txt");
  // The name after the last slash or colon is kept, and a bare name is returned as is.
  EXPECT_EQ(F().ExtractFileNameFromURL("https://host/p/arq.zip"), "arq.zip");
  EXPECT_EQ(F().ExtractFileNameFromURL("ftp:arq.zip"), "arq.zip");
  EXPECT_EQ(F().ExtractFileNameFromURL("arq.zip"), "arq.zip");
}

TEST(Conversoes, PequenasConversoes) {
  EXPECT_EQ(CF::IIF(true, 1, "b").AsInteger(), 1);
  EXPECT_EQ(F().IIF(false, 1, "b").AsString(), "b");
  EXPECT_EQ(CF::BooleanToInt(true), 1);
  // Only positive integers map to true; 0 and -1 are false.
  EXPECT_FALSE(CF::IntToBoolean(0));
  EXPECT_FALSE(CF::IntToBoolean(-1));
  EXPECT_TRUE(CF::IntToBoolean(2));
  using UClassFuncoes::TFontStyles;
  // Names parse with or without brackets and are trimmed. Unknown names such as xx are skipped,
  // and an empty or unclosed bracket yields no styles.
  EXPECT_EQ(CF::StringToStyle("[fsBold,fsItalic]"),
            (TFontStyles{UClassFuncoes::fsBold, UClassFuncoes::fsItalic}));
  EXPECT_EQ(CF::StringToStyle("fsUnderline, xx ,fsStrikeOut"),
            (TFontStyles{UClassFuncoes::fsUnderline, UClassFuncoes::fsStrikeOut}));
  EXPECT_EQ(CF::StringToStyle("[]"), TFontStyles{});
  EXPECT_EQ(CF::StringToStyle("["), TFontStyles{});
  // The explicit length keeps the leading zero byte. Each byte becomes two uppercase hex digits.
  EXPECT_EQ(F().AsciiToHex(std::string("\x00\x0f\xff"
                                       "A",
                                       4)),
            "000FFF41");
  EXPECT_EQ(F().StrToAnsiChar("ação€"), "a\xE7\xE3o\x80");
  TStringList vLista;
  for (const char* s : {"beta", "Alfa", "gama", "alfa"}) vLista.Add(s);
  // Sorting ignores case, so both spellings of alfa come before beta. Text() ends every line with
  // CR LF.
  CF::ordenaTStrings(vLista);
  EXPECT_EQ(vLista.Text(), "Alfa\r\nalfa\r\nbeta\r\ngama\r\n");
}

TEST(Verificacoes, Email) {
  // Rejected rows include a one-letter domain name, a one-letter final label, a missing dot, a
  // space, an empty local part, two @ signs and a non-ASCII letter. Plus, underscore, hyphen and
  // dots in the local part are accepted.
  const std::vector<std::pair<std::string, bool>> vCasos = {
      {"abc@abcd.com", true},   {"a@b.co", false},
      {"abc@abcd.c", false},    {"a bc@abcd.com", false},
      {"@abcd.com", false},     {"abc@ab@cd.com", false},
      {"abc", false},           {"a+b_c-d.e@x-y.com.br", true},
      {"joão@abcd.com", false}, {"abc@abcde", false}};
  for (const auto& [e, v] : vCasos) EXPECT_EQ(CF::validaEmail(e), v) << e;
  EXPECT_TRUE(CF::validaEmailHotmail("x@hotmail.com.br"));
  EXPECT_FALSE(CF::validaEmailHotmail("x@gmail.com.br"));
  EXPECT_TRUE(CF::validaEmailGmail("x@gmail.com.br"));
  EXPECT_TRUE(CF::validaSMTPHotmail("smtp-mail.outlook.com"));
  EXPECT_FALSE(CF::validaSMTPHotmail("smtp.gmail.com"));
}

TEST(Codigos, NumeroNaoPermitidoEAleatorios) {
  // The number is padded to the width before checking. Ascending runs such as 1234 and 4567 fail,
  // as do 0 and a number equal to the second argument, while 0012 passes.
  EXPECT_FALSE(CF::ValidaNumeroNaoPermitido(1234, 9999, 4));
  EXPECT_TRUE(CF::ValidaNumeroNaoPermitido(1357, 9999, 4));
  EXPECT_FALSE(CF::ValidaNumeroNaoPermitido(1357, 1357, 4));
  EXPECT_FALSE(CF::ValidaNumeroNaoPermitido(0, 9999, 4));  // "0000"
  EXPECT_FALSE(CF::ValidaNumeroNaoPermitido(4567, 9999, 4));
  EXPECT_TRUE(CF::ValidaNumeroNaoPermitido(12, 9999, 4));  // "0012" is no run
}

TEST(Codigos, AleatoriosUsamOAlfabetoEEmbaralham) {
  // Each code is 11 characters and contains 10 and every digit from 2 to 9. Twenty calls must not
  // all return the same code.
  const std::string vCodigo = F().geraCodigoAleatorio();
  EXPECT_EQ(vCodigo.size(), 11u);
  EXPECT_NE(vCodigo.find("10"), std::string::npos);
  for (char c = '2'; c <= '9'; ++c) EXPECT_NE(vCodigo.find(c), std::string::npos) << c;
  std::set<std::string> vDistintos;
  for (int i = 0; i < 20; ++i) vDistintos.insert(F().geraCodigoAleatorio());
  EXPECT_GT(vDistintos.size(), 1u);

  // The second argument picks the alphabet: 4 gives digits, 6 lowercase letters with more than ten
  // distinct ones, and 7 an empty string.
  const std::string vHex = CF::GeraStringHash(200, 4);
  EXPECT_EQ(vHex.size(), 200u);
  EXPECT_TRUE(std::all_of(vHex.begin(), vHex.end(), [](char c) { return c >= '0' && c <= '9'; }));
  const std::string vMinusculas = F().GeraStringHash(200, 6);
  EXPECT_TRUE(std::all_of(vMinusculas.begin(), vMinusculas.end(),
                          [](char c) { return c >= 'a' && c <= 'z'; }));
  EXPECT_EQ(std::set<char>(vMinusculas.begin(), vMinusculas.end()).size() > 10, true);
  EXPECT_EQ(CF::GeraStringHash(10, 7), "");
}

TEST(Codigos, StrCryptEDescripta) {
  const std::string vTexto = "Senha secreta 123";
  // Applying StrCrypt twice with the same key restores the text, so it is its own inverse. Here
  // the cipher holds no zero byte, and an empty key returns the text unchanged.
  const std::string vCifrado = F().StrCrypt(vTexto, "chave");
  EXPECT_NE(vCifrado, vTexto);
  EXPECT_EQ(vCifrado.find('\0'), std::string::npos);
  EXPECT_EQ(F().StrCrypt(vCifrado, "chave"), vTexto);
  EXPECT_EQ(F().StrCrypt("c", "c"), "c");  // equal to its key byte: unchanged
  EXPECT_EQ(F().StrCrypt(vTexto, ""), vTexto);
  EXPECT_EQ(F().Descripta("105072", 2), "Hi");
  EXPECT_EQ(F().Descripta("231", 1), "ç");  // a code of the ANSI page
}

// An alphanumeric CNPJ (from July 2026): letters in the first 12 positions,
// numeric check digits. Numeric numbers keep their answers.
TEST(CNPJAlfanumerico, ValidaEFormata) {
  struct TCaso {
    std::string Numero;
    bool Valido;
  };
  // Surrounding spaces are trimmed, but lowercase letters, punctuation, a letter among the check
  // digits or an extra character make the number invalid. All-A also fails.
  const std::vector<TCaso> vCasos = {
      {"12ABC34501DE35", true},  {" 12ABC34501DE35 ", true},    {"12ABC34501DE36", false},
      {"12abc34501de35", false}, {"12.ABC.345/01DE-35", false}, {"12ABC34501DEA5", false},
      {"11222333000181", true},  {"11222333000181X", false},    {"AAAAAAAAAAAAAA", false},
  };
  for (const TCaso& c : vCasos) {
    SCOPED_TRACE(c.Numero);
    // SCOPED_TRACE tags any failure of the three checks with the number under test.
    EXPECT_EQ(TValidacoes::ValidaCPFCNPJ(c.Numero, "J"), c.Valido);
    EXPECT_EQ(CF::ValidaCNPJCPF(c.Numero, "J"), c.Valido);
    EXPECT_EQ(F().ValidaCNPJCPF(c.Numero, Util::Funcoes::tpJuridica), c.Valido);
  }
  // With type F the alphanumeric number fails.
  EXPECT_FALSE(TValidacoes::ValidaCPFCNPJ("12ABC34501DE35", "F"));
  EXPECT_TRUE(TValidacoes::ValidaCPFCNPJ("12345678909X", "F"));  // as before
  // Dots, slash and hyphen are inserted around letters just as around digits.
  EXPECT_EQ(CF::FormataCNPJCPF("12ABC34501DE35"), "12.ABC.345/01DE-35");
  EXPECT_EQ(F().FormataCNPJCPF("12ABC34501DE35"), "12.ABC.345/01DE-35");
}

TEST(FRoundABNT, ValoresSemInteiroDe64BitsLevantamErroDeConversao) {
  const double vInf = std::numeric_limits<double>::infinity();
  // Values with no 64-bit integer form raise EConvertError, as does a request for 37 places.
  for (double v : {std::nan(""), vInf, -vInf, 1e20, -1e300}) {
    EXPECT_THROW(CF::FRoundABNT(v, 2, 0.00001), EConvertError) << v;
  }
  EXPECT_THROW(CF::FRoundABNT(1.5, 37, 0.00001), EConvertError);
  // 1e17 still converts and comes back unchanged. -2.675 gives -2.68, not the binary -2.67.
  EXPECT_DOUBLE_EQ(CF::FRoundABNT(1e17, 2, 0.00001), 1e17);
  EXPECT_DOUBLE_EQ(CF::FRoundABNT(-2.675, 2, 0.00001), -2.68);
}

}  // namespace
}  // namespace quenarde
