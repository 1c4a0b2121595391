/*
 * Tests fiscal helpers that need no database. They cover GTIN check digits and GS1 prefixes
 * (checked through both the shared Util::Funcoes::TFuncoes and UClassFuncoes::TFuncoes), the
 * prefix table, parsing of 44-digit access keys, Mod11 and the UF tables. They also cover
 * conversion of contingency series, the CEST and SUFRAMA rules, the base-26 and base-36 encoders,
 * and XML directory checks that report through the message presenter.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/FakeMessagePresenter.h"
#include "support/TempDir.h"
#include <quenarde/platform/Exceptions.h>
#include <quenarde/util/FuncoesFiscais.h>
#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde {
namespace {

using CF = UClassFuncoes::TFuncoes;
using test::TPresenterScope;
using test::TTempDir;
// Returns the shared instance from get(), so every call below uses the same object.
Util::Funcoes::TFuncoes& F() { return Util::Funcoes::TFuncoes::get(); }

// Both classes answer alike for the check digit and for the prefixes.
TEST(GTIN, DigitoEPrefixoNasDuasClasses) {
  struct TCaso {
    std::string Codigo;
    bool Digito;
    bool Prefixo;
  };
  // Only 8, 12, 13 or 14 digits pass. For 7891234567895 the first twelve digits weighted 1,3,1,3…
  // from the left sum to 135, and 140 − 135 gives the final 5. The prefix answer uses only the
  // leading digits: 000 lies in 0–139, yet five leading zeros are refused, and 140 and 381 fall in
  // gaps.
  const std::vector<TCaso> vCasos = {
      {"7891234567895", true, true},   // GTIN-13, Brasil
      {"7891234567894", false, true},  // digit wrong; the prefix test ignores it
      {"96385074", true, true},        // GTIN-8, prefix 963
      {"96385075", false, true},
      {"036000291452", true, true},  // GTIN-12
      {"036000291453", false, true},
      {"10012345678902", true, true},  // GTIN-14
      {"10012345678903", false, true},
      {"1234567890128", true, true},      // 123 within 000-139
      {"9781234567897", true, true},      // ISBN
      {"4681234567892", false, true},     // 468
      {"0000012345678", false, false},    // five zeros
      {"1401234567891", false, false},    // 140: first unassigned after 139
      {"3811234567891", false, false},    // 381 between 380 and 383
      {"3801234567899", false, true},     // 380: end of a range
      {"9991234567898", false, true},     // "99": free at once
      {"789123456789X", false, false},    // a letter
      {"123456789", false, false},        // 9 digits
      {"12345678901", false, false},      // 11 digits
      {"123456789012345", false, false},  // 15 digits
      {"", false, false},
  };
  for (const TCaso& c : vCasos) {
    SCOPED_TRACE(c.Codigo);
    EXPECT_EQ(F().ValidaCodigoEAN(c.Codigo), c.Digito);
    EXPECT_EQ(CF::validaCodigoEAN(c.Codigo), c.Digito);
    EXPECT_EQ(F().ValidaPrefixoGS1(c.Codigo), c.Prefixo);
    EXPECT_EQ(CF::ValidaPrefixoGS1(c.Codigo), c.Prefixo);
  }
  // A leading space is tolerated. 790 is accepted as a national prefix and 788 is not.
  EXPECT_TRUE(F().ValidaPrefixoEANNacional(" 7901234567891"));
  EXPECT_FALSE(CF::validaPrefixoEANNacional("7881234567891"));
}

// The table accepts exactly the allocated three-digit prefixes.
TEST(GTIN, TabelaDePrefixosAceitaAsFaixasAlocadas) {
  const std::vector<std::pair<int, int>> vFaixas = {
      {0, 139},   {200, 380}, {383, 383}, {385, 385}, {387, 387}, {389, 389}, {400, 440},
      {450, 471}, {474, 509}, {520, 521}, {528, 531}, {535, 535}, {539, 549}, {560, 560},
      {569, 579}, {590, 590}, {594, 594}, {599, 601}, {603, 604}, {608, 609}, {611, 611},
      {613, 613}, {615, 616}, {618, 629}, {640, 649}, {690, 709}, {729, 746}, {750, 750},
      {754, 755}, {759, 771}, {773, 773}, {775, 775}, {777, 780}, {784, 784}, {786, 786},
      {789, 790}, {800, 850}, {858, 860}, {865, 865}, {867, 880}, {884, 885}, {888, 888},
      {890, 890}, {893, 893}, {896, 896}, {899, 919}, {930, 951}, {955, 955}, {958, 958},
      {960, 969}, {977, 984}, {990, 999}};
  // Both sides are expanded into sets of single prefixes. A table that splits a range into several
  // rows still matches, while the row count below pins the table's exact length.
  std::set<int> vEsperado;
  for (const auto& [a, b] : vFaixas) {
    for (int p = a; p <= b; ++p) vEsperado.insert(p);
  }
  std::set<int> vTabela;
  for (const auto& r : FuncoesFiscais::TabelaPrefixosGTIN()) {
    for (int p = r.fxPrefixIni; p <= r.fxPrefixFim; ++p) vTabela.insert(p);
  }
  EXPECT_EQ(vTabela, vEsperado);
  EXPECT_EQ(FuncoesFiscais::TabelaPrefixosGTIN().size(), 127u);
}

TEST(ChaveAcesso, ChaveValidaPreencheOsCampos) {
  Util::Funcoes::TChaveAcesso vChave;
  // The key splits as UF 2, year-month 4, CNPJ 14, model 2, series 3, number 9, emission form 1,
  // numeric code 8 and check digit 1, totalling 44. CPF is the last 11 characters of the CNPJ
  // field.
  ASSERT_TRUE(F().ValidaChaveAcesso("35240111222333000181550010000001231123456780", vChave));
  EXPECT_EQ(vChave.UF, "35");
  EXPECT_EQ(vChave.AAMM, "2401");
  EXPECT_EQ(vChave.CNPJ, "11222333000181");
  EXPECT_EQ(vChave.CPF, "22333000181");
  EXPECT_EQ(vChave.Modelo, "55");
  EXPECT_EQ(vChave.Serie, "001");
  EXPECT_EQ(vChave.NumeroDFe, "000000123");
  EXPECT_EQ(vChave.FormaEmissao, "1");
  EXPECT_EQ(vChave.CodigoNumerico, "12345678");
  EXPECT_EQ(vChave.DV, "0");
  EXPECT_FALSE(vChave.Vazia());
  EXPECT_TRUE(Util::Funcoes::TChaveAcesso{}.Vazia());
}

TEST(ChaveAcesso, CadaRegraQuebradaTemSuaMensagem) {
  struct TCaso {
    std::string Chave;
    std::string Mensagem;  // empty: valid
  };
  // Each rule reports its own message. A 43- or 45-character key fails on length, month 13 fails
  // on the date, and a changed CNPJ digit or lowercase letters fail the CNPJ check. Changing the
  // number alters the expected check digit.
  const std::vector<TCaso> vCasos = {
      {"35240111222333000181550010000001231123456780", ""},
      {"35260712ABC34501DE35650010000000421876543213", ""},  // alphanumeric CNPJ
      {"31240100012345678909550010000000011000000012", ""},  // issuer with a CPF
      {"3524011122233300018155001000000123112345678", "A chave de acesso deve possuir 44 dígitos."},
      {"352401112223330001815500100000012311234567800",
       "A chave de acesso deve possuir 44 dígitos."},
      {"99240111222333000181550010000001231123456780", "A UF da chave de acesso é inválida."},
      {"35241311222333000181550010000001231123456780",
       "A data de emissão da chave de acesso é inválida"},
      {"35240111222333000180550010000001231123456780", "O CNPJ/CPF da chave de acesso é inválido."},
      {"35260712abc34501de35650010000000421876543213", "O CNPJ/CPF da chave de acesso é inválido."},
      {"35240111222333000181550010000001231123456781",
       "O digito verificador da chave de acesso é inválido"},
      {"35240111222333000181550010000001241123456780",
       "O digito verificador da chave de acesso é inválido"},
      // Letters belong only to the CNPJ: elsewhere the digit does not convert.
      {"352607"
       "12ABC34501DE35"
       "650010000000A21876543213",
       "conversao"},
  };
  for (const TCaso& c : vCasos) {
    SCOPED_TRACE(c.Chave);
    Util::Funcoes::TChaveAcesso vChave;
    if (c.Mensagem == "conversao") {
      EXPECT_THROW(F().ValidaChaveAcesso(c.Chave, vChave), EConvertError);
      continue;
    }
    try {
      EXPECT_TRUE(F().ValidaChaveAcesso(c.Chave, vChave));
      EXPECT_EQ(c.Mensagem, "");
    } catch (const Exception& e) {
      EXPECT_EQ(e.what(), c.Mensagem);
    }
  }
}

TEST(ChaveAcesso, Mod11) {
  // The digits are weighted 2, 3, 4 from the right and the remainder mod 11 is subtracted from 11:
  // "123" gives 3·2+2·3+1·4 = 16, 16 mod 11 = 5, and 11 − 5 = 6. Remainders 0 and 1 give "0".
  // Surrounding spaces are trimmed, and a lowercase letter fails to convert.
  EXPECT_EQ(F().Mod11("123"), "6");
  EXPECT_EQ(F().Mod11(" 123 "), "6");
  EXPECT_EQ(F().Mod11("0"), "0");  // r = 0
  EXPECT_EQ(F().Mod11("5"), "1");  // r = 10
  EXPECT_EQ(F().Mod11("A"), "0");  // 'A' weighs 17: 34 mod 11 = 1
  EXPECT_THROW(F().Mod11("1a"), EConvertError);
}

TEST(UF, SiglaCodigoENome) {
  // An abbreviation maps to its code and a code to its abbreviation, and the abbreviation wins
  // when both are given. Lowercase, blank or unknown input yields "". The name lookup upper-cases
  // accented letters too when the flag is set.
  EXPECT_EQ(F().RetornaSiglaOuCodigoUF("SP", ""), "35");
  EXPECT_EQ(F().RetornaSiglaOuCodigoUF("", "53"), "DF");
  EXPECT_EQ(F().RetornaSiglaOuCodigoUF("SP", "53"), "35");  // the abbreviation wins
  EXPECT_EQ(F().RetornaSiglaOuCodigoUF("sp", ""), "");
  EXPECT_EQ(F().RetornaSiglaOuCodigoUF(" ", " "), "");
  EXPECT_EQ(F().RetornaSiglaOuCodigoUF("", "99"), "");
  EXPECT_EQ(CF::RetornaNomeEstado("SP", false), "São Paulo");
  EXPECT_EQ(CF::RetornaNomeEstado("SP", true), "SÃO PAULO");
  EXPECT_EQ(CF::RetornaNomeEstado("AP", true), "AMAPÁ");
  EXPECT_EQ(CF::RetornaNomeEstado("sp", false), "");
  EXPECT_EQ(FuncoesFiscais::TabelaUF().size(), 27u);
}

TEST(SerieContingencia, VerificaEConverte) {
  // A series counts as contingency from 910 upwards, or in the letter form from A to G with
  // uppercase letters only.
  EXPECT_TRUE(CF::VerificaSerieContingencia("910"));
  EXPECT_FALSE(CF::VerificaSerieContingencia("909"));
  EXPECT_TRUE(CF::VerificaSerieContingencia("A0"));
  EXPECT_FALSE(CF::VerificaSerieContingencia("a0"));
  EXPECT_FALSE(CF::VerificaSerieContingencia("H1"));

  struct TCaso {
    std::string Serie;
    bool Codigo, Normalizada;
    std::string Esperado;
  };
  // The letter stands for the first two digits, as the cases show: A0 is 910, G5 is 975 and 979
  // becomes G9 with the code flag. Plain series are padded or stripped to two digits ("1" to "01",
  // "015" to "15"), longer ones stay as given, and the normalised flag keeps the last two digits
  // of 910.
  const std::vector<TCaso> vCasos = {
      {"1", false, false, "01"},   {"15", false, false, "15"},     {"015", false, false, "15"},
      {"910", true, false, "A0"},  {"A0", false, false, "910"},    {"A0", false, true, "10"},
      {"a0", false, false, "910"}, {"0015", false, false, "0015"}, {"100", false, false, "100"},
      {"100", true, false, "100"}, {"G5", false, false, "975"},    {"X", false, false, "X"},
      {"XY", false, false, "00"},  {"979", true, false, "G9"},
  };
  for (const TCaso& c : vCasos) {
    SCOPED_TRACE(c.Serie);
    EXPECT_EQ(CF::RetornaSerieConvertida(c.Serie, c.Codigo, c.Normalizada), c.Esperado);
  }
}

TEST(CEST, SimplesNacionalEDemais) {
  // With the third argument true the first code decides ("0500" and "201" yes, "0102" no).
  // Otherwise the second code decides ("060" and "90" yes, "000" no).
  EXPECT_TRUE(CF::VerificaUtilizacaoCEST("0500", "", true));
  EXPECT_TRUE(CF::VerificaUtilizacaoCEST("201", "", true));
  EXPECT_FALSE(CF::VerificaUtilizacaoCEST("0102", "060", true));
  EXPECT_TRUE(CF::VerificaUtilizacaoCEST("", "060", false));
  EXPECT_TRUE(CF::VerificaUtilizacaoCEST("", "90", false));
  EXPECT_FALSE(CF::VerificaUtilizacaoCEST("0500", "000", false));
}

TEST(SUFRAMA, EstadosEMunicipiosDoAmapa) {
  // States match by name or abbreviation, ignoring case. Amapá towns match by name or code, and
  // Oiapoque passes only when the last argument is true.
  EXPECT_TRUE(CF::validaEstadoCidadeSUFRAMA("Amazonas", "qualquer", false));
  EXPECT_TRUE(CF::validaEstadoCidadeSUFRAMA("rondônia", "", false));
  EXPECT_TRUE(CF::validaEstadoCidadeSUFRAMA("AP", "1600303", false));
  EXPECT_TRUE(CF::validaEstadoCidadeSUFRAMA("Amapá", "macapá", false));
  EXPECT_TRUE(CF::validaEstadoCidadeSUFRAMA("AP", "Oiapoque", true));
  EXPECT_FALSE(CF::validaEstadoCidadeSUFRAMA("AP", "Oiapoque", false));
  EXPECT_FALSE(CF::validaEstadoCidadeSUFRAMA("SP", "", true));
}

TEST(Bases, Base26EBase36) {
  // Base 26 has no zero digit: 26 is Z and 27 is AA, and 0 gives an empty string.
  const std::vector<std::pair<long long, std::string>> v26 = {
      {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {0, ""}};
  for (const auto& [n, s] : v26) {
    EXPECT_EQ(F().Base26(n), s) << n;
    EXPECT_EQ(CF::Base26(n), s) << n;
  }
  // Base 36 pads with zeros to the given width. A value that does not fit (1296 in two places), a
  // zero width or a negative value throws "Limite excedido.".
  EXPECT_EQ(F().Base36(35, 2), "0Z");
  EXPECT_EQ(CF::Base36(36, 2), "10");
  EXPECT_EQ(CF::Base36(1295, 2), "ZZ");
  EXPECT_EQ(CF::Base36(0, 3), "000");
  for (const auto& [n, casas] :
       std::vector<std::pair<long long, int>>{{1296, 2}, {1, 0}, {-1, 2}}) {
    try {
      CF::Base36(n, casas);
      ADD_FAILURE() << n;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Limite excedido.");
    }
  }
  EXPECT_EQ(CF::Base36(9223372036854775807LL, 13), "1Y2P0IJ32E8E7");
}

TEST(DiretorioXML, VazioOuInexistenteAvisa) {
  TPresenterScope vPresenter;
  TTempDir vDir;
  // An existing directory passes. A blank path and a missing path fail with a box each. With the
  // last argument false, the NFS-e call fails silently, which is why only two boxes are recorded.
  EXPECT_TRUE(CF::ValidaDiretorioXML(vDir.Path(), UClassFuncoes::tDirNFe, true));
  EXPECT_FALSE(CF::ValidaDiretorioXML(" ", UClassFuncoes::tDirNFCe, true));
  EXPECT_FALSE(CF::ValidaDiretorioXML(vDir.File("nao"), UClassFuncoes::tDirMDFe, true));
  EXPECT_FALSE(CF::ValidaDiretorioXML(vDir.File("nao"), UClassFuncoes::tDirNFSe, false));
  ASSERT_EQ(vPresenter->Boxes.size(), 2u);
  EXPECT_EQ(vPresenter->Boxes[0].Type, TMsgDlgType::mtWarning);
  // The path is embedded as given, so the blank " " appears between the spaces of the text.
  EXPECT_EQ(vPresenter->Boxes[0].Text,
            "Diretório informado para XML   está vazio.\r\rRevise o diretório definido nas "
            "configurações da NFC-e.");
  EXPECT_EQ(vPresenter->Boxes[1].Text,
            "Diretório informado para XML " + vDir.File("nao") +
                " não existe.\r\rAcesse as Configurações (engrenagens) do MDF-e e confira o "
                "Local\rde Armazenamento dos Arquivos XML.");
}

TEST(DiretorioXML, DicasDaNFeEDoCTe) {
  TPresenterScope vPresenter;
  const struct {
    UClassFuncoes::TTipoDiretorio Tipo;
    const char* Dica;
  } vCasos[] = {
      {UClassFuncoes::tDirNFe,
       "Acesse a rotina Cadastros>Parâmetros>NF-e, na guia 'XML', \re defina um diretório "
       "válido."},
      {UClassFuncoes::tDirCTe,
       "Acesse as Configurações (engrenagens) do CT-e e confira o Local\rde Armazenamento dos "
       "Arquivos XML."},
      {UClassFuncoes::tDirNFSe, ""},
  };
  for (const auto& c : vCasos) {
    vPresenter->Boxes.clear();
    // An empty path gives the empty-directory text followed by the hint for each document type.
    // NFS-e has no hint, so its text ends after the two '\r'.
    EXPECT_FALSE(CF::ValidaDiretorioXML("", c.Tipo, true));
    ASSERT_EQ(vPresenter->Boxes.size(), 1u) << c.Dica;
    EXPECT_EQ(vPresenter->Boxes[0].Text,
              std::string("Diretório informado para XML  está vazio.\r\r") + c.Dica);
  }
}

}  // namespace
}  // namespace quenarde
