/*
 * These tests check TValidacoes' document rules: CPF and CNPJ check digits, removing and applying
 * their masks, and the state registration (IE) rules of each UF. Verifica runs a table of numbers
 * against one UF and names the UF and the number on any mismatch. The comments' hand-worked sums
 * trace how each expected check digit comes out. For the IE, the punctuation . - / , is removed
 * before any rule applies, while blanks are kept and make the number fail.
 */
#include <quenarde/base/UValidacoes.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenarde {
namespace {

// Each case is one number and whether it must validate.
struct TCaso {
  std::string Numero;
  bool Valido;
};

void Verifica(const std::string& pUF, const std::vector<TCaso>& pCasos) {
  for (const TCaso& vCaso : pCasos) {
    EXPECT_EQ(TValidacoes::ValidaInscEst(vCaso.Numero, pUF), vCaso.Valido)
        << pUF << " \"" << vCaso.Numero << "\"";
  }
}

// ------------------------------------------------------------------ CPF/CNPJ

struct TCasoDocumento {
  std::string Numero;
  // The type is compared case-sensitively.
  std::string Tipo;
  bool Valido;
};

TEST(ValidaCPFCNPJ, CasosDeCPF) {
  // 12345678909 works out as follows. Weights 10..2 on the first nine digits sum to 210, remainder
  // 1, giving 0. Weights 11..2 on ten digits sum to 255, remainder 2, giving 11 - 2 = 9.
  const std::vector<TCasoDocumento> vCasos = {
      {"12345678909", "", true},  // first check digit from a remainder of 1 -> 0
      {"52998224725", "F", true},
      {"12345678909", "j", true},  // only "J" selects CNPJ
      {"12345678908", "", false},
      {"12345678919", "", false},
      {"123.456.789-09", "", false},  // punctuation is read as a digit position
      {" 12345678909", "", false},
      {"12345678909x", "", true},  // 11 digits; characters 1-11 are read
      {"12345678909 ", "", true},
      {"1234567890", "", false},
      {"123456789091", "", false},
      {"00000000000", "", false},
      {"11111111111", "", false},  // its check digits would compute right
      {"", "", false},
      {"1", "", false},
      {"12345678909", "J", false},  // 11 digits are not a CNPJ
  };
  for (const TCasoDocumento& vCaso : vCasos) {
    EXPECT_EQ(TValidacoes::ValidaCPFCNPJ(vCaso.Numero, vCaso.Tipo), vCaso.Valido)
        << "\"" << vCaso.Numero << "\" tipo \"" << vCaso.Tipo << "\"";
  }
}

// 11222333000181 works out as follows. Weights 5,4,3,2,9..2 sum to 102, remainder 3, giving 8.
// Then 6,5,4,3,2,9..2 sum to 120, remainder 10, giving 1. Blanks are trimmed only on this CNPJ
// path, since a CPF with a leading blank fails.
TEST(ValidaCPFCNPJ, CasosDeCNPJ) {
  const std::vector<TCasoDocumento> vCasos = {
      {"11222333000181", "J", true},
      {" 11222333000181  ", "J", true},  // blanks around a CNPJ are trimmed
      {"\t11222333000181\n", "J", true},
      {"11222333000182", "J", false},
      {"11222333000171", "J", false},
      {"11.222.333/0001-81", "J", false},
      {"112223330001x81", "J", false},  // a letter where the arithmetic reads
      {"11222333000181x", "J", false},  // the last two characters are compared
      {"1122233300018", "J", false},
      {"00000000000000", "J", false},
      {"11111111111111", "J", false},
      {"99999999999999", "J", false},
      {"11222333000181", "", false},  // 14 digits are not a CPF
      {"11222333000181", "j", false},
      {"", "J", false},
  };
  for (const TCasoDocumento& vCaso : vCasos) {
    EXPECT_EQ(TValidacoes::ValidaCPFCNPJ(vCaso.Numero, vCaso.Tipo), vCaso.Valido)
        << "\"" << vCaso.Numero << "\" tipo \"" << vCaso.Tipo << "\"";
  }
}

TEST(RemoveMascaraCNPJCPF, TiraAMascaraEGuardaAsLetrasDoCNPJ) {
  // Digits and ASCII letters are kept, case and all. Dots, slashes, dashes, blanks and other
  // characters such as Ç are dropped.
  const std::vector<std::pair<std::string, std::string>> vCasos = {
      {"529.982.247-25", "52998224725"},
      {"11.222.333/0001-81", "11222333000181"},
      {"12.ABC.345/01DE-35", "12ABC34501DE35"},
      {" 12.abc.345/01de-35 ", "12abc34501de35"},  // the case is the validator's business
      {"", ""},
      {"Ç./-", ""},
  };
  for (const auto& [vEntrada, vEsperado] : vCasos) {
    EXPECT_EQ(RemoveMascaraCNPJCPF(vEntrada), vEsperado) << vEntrada;
  }
  // Masked, the documents are invalid; stripped, valid.
  EXPECT_FALSE(TValidacoes::ValidaCPFCNPJ("12.ABC.345/01DE-35", "J"));
  // If letters count as their character code minus 48 (A = 17), 12ABC34501DE35 gives 459,
  // remainder 8, then 3; with that 3 appended it gives 424, remainder 6, then 5. That matches its
  // check digits 35.
  EXPECT_TRUE(TValidacoes::ValidaCPFCNPJ(RemoveMascaraCNPJCPF("12.ABC.345/01DE-35"), "J"));
  EXPECT_TRUE(TValidacoes::ValidaCPFCNPJ(RemoveMascaraCNPJCPF("529.982.247-25"), "F"));
}

TEST(FormataMascaraCNPJCPF, PreencheAsPosicoesEmOrdem) {
  // Up to 11 characters the CPF mask is used, and beyond that the CNPJ mask. Positions are filled
  // in order, missing ones become blanks, and extra characters are dropped.
  EXPECT_EQ(FormataMascaraCNPJCPF("12345678909"), "123.456.789-09");
  EXPECT_EQ(FormataMascaraCNPJCPF("11222333000181"), "11.222.333/0001-81");
  EXPECT_EQ(FormataMascaraCNPJCPF("123"), "123.   .   -  ");
  EXPECT_EQ(FormataMascaraCNPJCPF(""), "   .   .   -  ");
  EXPECT_EQ(FormataMascaraCNPJCPF("112223330001"), "11.222.333/0001-  ");
  EXPECT_EQ(FormataMascaraCNPJCPF("112223330001819"), "11.222.333/0001-81");
  EXPECT_EQ(FormataMascaraCNPJCPF("abcdefghijk"), "abc.def.ghi-jk");
  EXPECT_EQ(FormataMascaraCNPJCPF("ção"), "ção.   .   -  ");  // by character, not byte
}

// ------------------------------------------------------------------ IE: common rules

TEST(ValidaInscEst, IsentoValeParaTodosOsEstados) {
  for (const char* vUF :
       {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MT", "MS", "PA",
        "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"}) {
    // "ISEN-TO" passes because the dash is removed first. The word must be upper case, and a
    // trailing blank is not removed.
    EXPECT_TRUE(TValidacoes::ValidaInscEst("ISENTO", vUF)) << vUF;
    EXPECT_TRUE(TValidacoes::ValidaInscEst("ISEN-TO", vUF)) << vUF;
    EXPECT_FALSE(TValidacoes::ValidaInscEst("isento", vUF)) << vUF;
    EXPECT_FALSE(TValidacoes::ValidaInscEst("ISENTO ", vUF)) << vUF;
    EXPECT_FALSE(TValidacoes::ValidaInscEst("", vUF)) << vUF;
    // A number made only of punctuation becomes empty once the punctuation is removed, and empty
    // never validates.
    EXPECT_FALSE(TValidacoes::ValidaInscEst(".-/,", vUF)) << vUF;
  }
}

TEST(ValidaInscEst, UFDesconhecidaAceitaQualquerTextoNaoVazio) {
  // The UF is matched case-sensitively: "sp" is not SP, so it falls under the permissive rule.
  for (const char* vUF : {"sp", "XX", "", "S", "SPX"}) {
    EXPECT_TRUE(TValidacoes::ValidaInscEst("abc", vUF)) << vUF;
    EXPECT_TRUE(TValidacoes::ValidaInscEst(" ", vUF)) << vUF;
    EXPECT_FALSE(TValidacoes::ValidaInscEst("", vUF)) << vUF;
    // "--" becomes empty after punctuation removal, so it fails like "".
    EXPECT_FALSE(TValidacoes::ValidaInscEst("--", vUF)) << vUF;
  }
}

TEST(ValidaInscEst, PontuacaoRemovidaBrancoNao) {
  // Commas and misplaced separators are removed just like the usual mask, but blanks anywhere make
  // the number fail.
  Verifica("MG", {{"062.307.904/0081", true},
                  {"06,23-07.90/40081", true},
                  {"0623079040081 ", false},
                  {" 0623079040081", false},
                  {"062 307 904 0081", false}});
}

// ------------------------------------------------------------------ IE: per state

TEST(ValidaInscEst, AC) {
  // 0100482300112: digit 12 from 0*4+1*3+0*2+0*9+4*8+8*7+2*6+3*5+0*4+0*3+1*2 = 120,
  // 120 mod 11 = 10 -> 1; digit 13 from the 5,4,3,2,9.. weights = 141, mod 11 = 9 -> 2.
  Verifica("AC", {{"0100482300112", true},
                  {"01.004.823/001-12", true},
                  {"0100482300113", false},
                  {"0100482300102", false},
                  {"010048230011", false},
                  {"01004823001120", false},
                  {"010048230011A", false}});
}

TEST(ValidaInscEst, AL) {
  // 24000004-8: sum 58, 580 mod 11 = 8. 14000004-6 has a right digit but prefix 14.
  Verifica("AL", {{"240000048", true},
                  {"240000049", false},
                  {"140000046", false},
                  {"24000004", false},
                  {"2400000480", false}});
}

TEST(ValidaInscEst, AP) {
  // 03012345: in 3000001..3017000, s = 5 + 74 = 79, 79 mod 11 = 2 -> 9.
  // 03017001: in 3017001..3019022, s = 9 + 67 = 76 -> x = 1 (0 without the offset).
  // 03017010: s = 9 + 68 = 77 -> x = 11 -> d = 1.
  // 03000002: s = 5 + 28 = 33 -> x = 11 -> d = 0.
  // 04000000: outside both ranges, s = 32 -> x = 1 (7 with p = 5).
  Verifica("AP", {{"030123459", true},
                  {"030123458", false},
                  {"030170011", true},
                  {"030170010", false},
                  {"030170101", true},
                  {"030170100", false},
                  {"030000020", true},
                  {"030000021", false},
                  {"040000001", true},
                  {"040000007", false},
                  {"03012345", false}});
}

TEST(ValidaInscEst, AM) {
  // 04293368: sum 161, mod 11 = 7 -> 4. Sums below 11: 2 -> 9, 10 -> 1; 0 and 1 never match.
  Verifica("AM", {{"042933684", true},
                  {"042933685", false},
                  {"000000019", true},
                  {"000000051", true},
                  {"000000000", false},
                  {"000000018", false},
                  {"04293368", false}});
}

TEST(ValidaInscEst, BA) {
  // 61234557: digit 1 = 6 -> modulus 11. Digit 8: 6*7+1*6+2*5+3*4+4*3+5*2 = 92,
  // mod 11 = 4 -> 7; digit 7: 6*8+1*7+2*6+3*5+4*4+5*3 + 2*7 = 127, mod 11 = 6 -> 5.
  // 170000059: digit 2 = 7 -> modulus 11. Digit 9: 1*8+7*7 = 57 -> 9;
  // digit 8: 1*9+7*8 + 2*9 = 83, mod 11 = 6 -> 5 (modulus 10 would give 3 for digit 9).
  Verifica("BA", {{"12345663", true},
                  {"100000306", true},
                  {"61234557", true},
                  {"170000059", true},
                  {"12345664", false},
                  {"12345673", false},
                  {"61234558", false},
                  {"61234567", false},
                  {"100000307", false},
                  {"100000316", false},
                  {"170000053", false},
                  {"1234566", false},
                  {"1000003060", false}});
}

TEST(ValidaInscEst, CE) {
  // For 060000015, 6*8 + 1*2 = 50, remainder 6, giving 5. The 8-digit form passes both as is and
  // with one leading zero, but not with two.
  Verifica("CE", {{"60000015", true},
                  {"060000015", true},
                  {"123456789", true},
                  {"060000016", false},
                  {"0060000015", false},
                  {"1", false},
                  {"6000001A", false}});
}

TEST(ValidaInscEst, DF) {
  // 0730000100109: digit 12 from sum 34 (mod 11 = 1) -> 0; digit 13 from 46 (mod 11 = 2) -> 9.
  Verifica("DF", {{"0730000100109", true},
                  {"07.300001.001-09", true},
                  {"0730000100108", false},
                  {"0730000100119", false},
                  {"073000010010", false}});
}

TEST(ValidaInscEst, ES) {
  // 12345678: 9+16+21+24+25+24+21+16 = 156, mod 11 = 2 -> 9. 00000006: 12, mod 11 = 1 -> 0.
  Verifica("ES", {{"123456789", true},
                  {"000000060", true},
                  {"123456788", false},
                  {"000000061", false},
                  {"12345678", false}});
}

TEST(ValidaInscEst, GO) {
  // 10987654: sum 202, mod 11 = 4 -> 7.
  // 10110006: sum 34, mod 11 = 1, inside 10103105..10119997 -> 1.
  // 20000090: sum 45, mod 11 = 1, outside that range -> 0.
  // 12000000: right digit (sum 25 -> 8) but prefix 12 is not accepted.
  Verifica("GO", {{"110944020", true},
                  {"110944021", true},
                  {"110944022", false},
                  {"109876547", true},
                  {"109876548", false},
                  {"101100061", true},
                  {"101100060", false},
                  {"200000900", true},
                  {"200000901", false},
                  {"120000008", false},
                  {"10987654", false}});
}

TEST(ValidaInscEst, MA) {
  // 12000038: sum 50, mod 11 = 6 -> 5. 22345678-0 has a right digit but prefix 22.
  Verifica("MA", {{"120000385", true},
                  {"123456789", true},
                  {"120000386", false},
                  {"223456780", false},
                  {"12000038", false}});
}

TEST(ValidaInscEst, MG) {
  // 1234567890179: the text 123 0 45678901 gives s1 = 43 -> digit 12 = 7; digits 1-12
  // with weights 2..11,2,3 from the right give 332, mod 11 = 2 -> digit 13 = 9.
  Verifica("MG", {{"0623079040081", true},
                  {"062.307.904/0081", true},
                  {"1234567890179", true},
                  {"0623079040091", false},
                  {"0623079040082", false},
                  {"1234567890189", false},
                  {"1234567890178", false},
                  {"062307904008", false},
                  {"06230790400810", false}});
}

TEST(ValidaInscEst, MT) {
  // 1234567890: 3+4+27+32+35+36+35+32+27+0 = 231, mod 11 = 0 -> 0.
  Verifica("MT", {{"130000019", true},
                  {"0130000019", true},
                  {"00130000019", true},
                  {"12345678900", true},
                  {"001300000195", true},  // beyond the 11th: not read
                  {"130000018", false},
                  {"12345678901", false},
                  {"00130000019A", false},
                  {"30000019", false}});
}

TEST(ValidaInscEst, MS) {
  // 28345678: 18+64+21+24+25+24+21+16 = 213, mod 11 = 4 -> 7.
  Verifica("MS",
           {{"283456787", true}, {"283456788", false}, {"123456789", false}, {"28345678", false}});
}

TEST(ValidaInscEst, PA) {
  // 15999999: sum 292, mod 11 = 6 -> 5.
  Verifica(
      "PA",
      {{"159999995", true}, {"159999996", false}, {"123456789", false}, {"1599999950", false}});
}

TEST(ValidaInscEst, PB) {
  // 060000015 passes here by the same sum of 50 as in CE.
  Verifica("PB",
           {{"123456789", true}, {"060000015", true}, {"123456788", false}, {"12345678", false}});
}

TEST(ValidaInscEst, PR) {
  // Digit 9: 3+4+21+24+25+24+21+16 = 138, mod 11 = 6 -> 5;
  // digit 10: 4+6+6+28+30+30+28+24+10 = 166, mod 11 = 1 -> 0.
  Verifica("PR", {{"1234567850", true},
                  {"123.45678-50", true},
                  {"1234567860", false},
                  {"1234567851", false},
                  {"123456785", false}});
}

TEST(ValidaInscEst, PE) {
  // 9 digits: digit 8 from 73 (mod 11 = 7) -> 4, digit 9 from 100 (mod 11 = 1) -> 0.
  // 14 digits: 18100100000049 sums to 57, x = 9. 10006000000001: 1*5 + 6*1 = 11, x = 11 -> 1.
  Verifica("PE", {{"032141840", true},
                  {"032141841", false},
                  {"032141850", false},
                  {"18100100000049", true},
                  {"18100100000048", false},
                  {"10006000000001", true},
                  {"10006000000000", false},
                  {"0321418400", false}});
}

TEST(ValidaInscEst, PI) {
  // 01234567: 8+14+18+20+20+18+14 = 112, mod 11 = 2 -> 9.
  Verifica("PI", {{"012345679", true}, {"012345678", false}, {"01234567", false}});
}

TEST(ValidaInscEst, RJ) {
  // 9 * (2+7+6+5+4+3+2) = 261, mod 11 = 8 -> 3.
  Verifica("RJ",
           {{"99999993", true}, {"99.999.99-3", true}, {"99999994", false}, {"999999930", false}});
}

TEST(ValidaInscEst, RN) {
  // 9 digits: 18+24+12 = 54, 540 mod 11 = 1. 10 digits: 20+24+12 = 56, 560 mod 11 = 10 -> 0.
  Verifica("RN", {{"200400401", true},
                  {"200400402", false},
                  {"2000400400", true},
                  {"2000400401", false},
                  {"20040040", false}});
}

TEST(ValidaInscEst, RS) {
  // 000365879-1 has the right check digit (153, mod 11 = 10 -> 1) but digits 1-3 are 000.
  Verifica("RS", {{"2243658792", true},
                  {"224/3658792", true},
                  {"2243658793", false},
                  {"0003658791", false},
                  {"0003658792", false},
                  {"224365879", false}});
}

TEST(ValidaInscEst, RO) {
  // 00000001721593: 1*7+7*6+2*5+1*4+5*3+9*2 = 96, mod 11 = 8, x = 3.
  // 9 digits: digits 1-3 are dropped, so 999625213 is as valid as 101625213.
  Verifica("RO", {{"101625213", true},
                  {"00000000625213", true},
                  {"999625213", true},
                  {"00000001721593", true},
                  {"101625214", false},
                  {"00000001721594", false},
                  {"A01625213", false},
                  {"0000000625213", false}});
}

TEST(ValidaInscEst, RR) {
  // 2+8+0+0+30+6+35+24 = 105, mod 9 = 6. 14006153-5 has a right digit but prefix 14.
  Verifica("RR",
           {{"240061536", true}, {"240061537", false}, {"140061535", false}, {"24006153", false}});
}

TEST(ValidaInscEst, SC) {
  // 25104085: sum 119, mod 11 = 9 -> 2.
  Verifica("SC", {{"251040852", true}, {"251040853", false}, {"25104085", false}});
}

TEST(ValidaInscEst, SP) {
  // Digit 9: 1+3+24+14+32+90 = 164, mod 11 = 10 -> 0; digit 12: 125, mod 11 = 4.
  Verifica("SP", {{"110042490114", true},
                  {"110.042.490.114", true},
                  {"1100424901140", true},  // beyond the 12th: not read
                  {"110042491114", false},
                  {"110042490115", false},
                  {"110042490114A", false},
                  {"11004249011", false}});
}

TEST(ValidaInscEst, SPProdutorRural) {
  // After the P: 0+3+4+0+0+28+16+40 = 91, mod 11 = 3.
  Verifica("SP", {{"P-01100424.3/002", true},
                  {"p011004243002", true},
                  {"P011004243", true},
                  {"P011004243ABC", true},  // after the check digit: not read
                  {"P011004244002", false},
                  {"P01100424", false},
                  {"P0110042", false},
                  {"P01100424X002", false},
                  {"P", false}});
}

TEST(ValidaInscEst, SE) {
  // 27123456: sum 151, mod 11 = 8 -> 3.
  Verifica("SE", {{"271234563", true}, {"271234564", false}, {"27123456", false}});
}

TEST(ValidaInscEst, TO) {
  // 29010227836: digits 3-4 stay out, 2*9+9*8+0*7+2*6+2*5+7*4+8*3+3*2 = 170 -> 6.
  Verifica("TO", {{"29010227836", true},
                  {"29990227836", true},
                  {"29040227836", false},
                  {"29000227836", false},
                  {"29010227837", false},
                  {"123456789", true},
                  {"123456788", false},
                  {"2901022783", false}});
}

}  // namespace
}  // namespace quenarde
