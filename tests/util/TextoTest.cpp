/*
 * Tests the text helpers that exist twice, as static members of UClassFuncoes::TFuncoes (CF) and
 * as members of the Util::Funcoes::TFuncoes singleton reached through F(). Where both copies have
 * a routine, each case runs through both and both must give the same result. The cases cover
 * padding, digit filtering, replacement, search, spacing and line breaks, accent folding,
 * character classes, invalid-character warnings, XML entities, numeric masks and phone masks.
 * Strings are UTF-8, and lengths count characters, not bytes: "ação" padded to 5 gets one space.
 */
#include <gtest/gtest.h>

#include "support/FakeMessagePresenter.h"
#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde {
namespace {

using namespace Util::Funcoes;
using CF = UClassFuncoes::TFuncoes;
// Shorthand for the singleton so each call reads F().Routine.
Util::Funcoes::TFuncoes& F() { return Util::Funcoes::TFuncoes::get(); }

TEST(TextoTest, PreenchimentoNasDuasClasses) {
  struct TCaso {
    const char* Rotina;
    const char* Texto;
    int Tamanho;
    const char* Esperado;
  };
  // PadL keeps the rightmost characters ("12345",3 gives "345"). PadR trims surrounding spaces
  // before padding ("  ab  ",4 gives "ab  "). PadC puts the odd extra space on the left ("ab",5
  // gives two spaces left, one right). StrZero trims and then zero-fills, or keeps the rightmost
  // digits ("123456",4 gives "3456").
  const TCaso cCasos[] = {
      {"PadL", "12345", 3, "345"},      {"PadL", "ab", 4, "  ab"},
      {"PadL", "ação", 5, " ação"},     {"PadL", "ab", 0, ""},
      {"PadR", "  ab  ", 4, "ab  "},    {"PadR", "abcdef", 3, "abc"},
      {"PadR", "é", 3, "é  "},          {"PadC", "ab", 5, "  ab "},
      {"PadC", "ab", 6, "  ab  "},      {"PadC", "abcdef", 4, "abcd"},
      {"PadC", "", 3, "   "},           {"StrZero", " 42 ", 5, "00042"},
      {"StrZero", "123456", 4, "3456"}, {"StrZero", "7", 1, "7"},
  };
  for (const TCaso& c : cCasos) {
    const std::string vRotina = c.Rotina;
    std::string vInstancia, vClasse;
    if (vRotina == "PadL") {
      // The comma operator runs both copies on the same input so each can be checked against the
      // expected text.
      vInstancia = F().PadL(c.Texto, c.Tamanho), vClasse = CF::PadL(c.Texto, c.Tamanho);
    } else if (vRotina == "PadR") {
      vInstancia = F().PadR(c.Texto, c.Tamanho), vClasse = CF::PadR(c.Texto, c.Tamanho);
    } else if (vRotina == "PadC") {
      vInstancia = F().PadC(c.Texto, c.Tamanho), vClasse = CF::PadC(c.Texto, c.Tamanho);
    } else {
      vInstancia = F().StrZero(c.Texto, c.Tamanho), vClasse = CF::StrZero(c.Texto, c.Tamanho);
    }
    EXPECT_EQ(vInstancia, c.Esperado) << c.Rotina << "('" << c.Texto << "', " << c.Tamanho << ")";
    EXPECT_EQ(vClasse, c.Esperado) << c.Rotina << "('" << c.Texto << "', " << c.Tamanho << ")";
  }
  EXPECT_EQ(F().RetornaEspaco(3), "   ");
  // A negative count yields an empty string rather than failing.
  EXPECT_EQ(CF::RetornaEspaco(-1), "");
  EXPECT_EQ(CF::Replicar("ab", 3), "ababab");
  EXPECT_EQ(F().CopyRight("abcdef", 2), "ef");
  EXPECT_EQ(F().CopyRight("ab", 5), "ab");
}

TEST(TextoTest, DigitosENumeros) {
  // Non-digits are dropped, accented letters included.
  EXPECT_EQ(F().SoNumero("a1-2.3é4"), "1234");
  EXPECT_EQ(CF::SoNumero("(11) 9876"), "119876");
  // isNumero treats the empty string as numeric.
  EXPECT_TRUE(F().isNumero(""));
  EXPECT_TRUE(F().isNumero("0123"));
  EXPECT_FALSE(F().isNumero("12a"));
  // IsNumero2 rejects a sign, while IsNumero accepts "-15" but rejects text that does not fit in a
  // 32-bit integer.
  EXPECT_FALSE(CF::IsNumero2("-1"));
  EXPECT_TRUE(CF::IsNumero("-15"));
  EXPECT_FALSE(CF::IsNumero("abc"));
  EXPECT_FALSE(CF::IsNumero("99999999999"));  // beyond 32 bits
  EXPECT_EQ(F().RetiraZeroAEsquerda("000120"), "120");
  // Input with any non-digit yields an empty string instead of a partial result.
  EXPECT_EQ(F().RetiraZeroAEsquerda("12x"), "");
  EXPECT_EQ(F().CharToInt(U'7'), 7);
  EXPECT_EQ(F().IntToChar(3), U'3');
}

// The scan moves past each inserted value, so "X" to "XX" gives "aXXbXX" instead of looping.
TEST(TextoTest, TrocaSubstituiTodasSemReexaminarOTextoNovo) {
  EXPECT_EQ(F().Troca("a.b.c", ".", "::"), "a::b::c");
  EXPECT_EQ(F().Troca("abc", "B", "x"), "abc");  // case-sensitive
  EXPECT_EQ(CF::Troca("aXbX", "X", "XX", false), "aXXbXX");
  // A new value that contains the old one ends, also keeping the field width.
  EXPECT_EQ(CF::Troca("[a] [a]", "a", "aa", true), "[aa] [aa");
  EXPECT_EQ(CF::Troca("aaa", "a", "aa", true), "aaaaaa");
  // An empty old value leaves the text unchanged.
  EXPECT_EQ(CF::Troca("x", "", "y", true), "x");
}

TEST(TextoTest, TrocaMantendoPosicaoDoCampo) {
  // The last occurrence keeps the width; the others are replaced plainly.
  EXPECT_EQ(CF::Troca("#NOME#|#NOME#|fim", "#NOME#", "Ana", true), "Ana|Ana   |fim");
  // The 7-character "1234.56" in the last field overwrites the 7 characters "<V>|123" starting
  // there, leaving "456".
  EXPECT_EQ(CF::Troca("<V>|<V>|123456", "<V>", "1234.56", true), "1234.56|1234.56456");
  // When the value is longer than the remaining text, the result is just the value.
  EXPECT_EQ(CF::Troca("<V>ab", "<V>", "123456789", true), "123456789");
  EXPECT_EQ(CF::Troca("xyz", "q", "w", true), "xyz");
}

TEST(TextoTest, BuscaNoTexto) {
  EXPECT_TRUE(CF::Acha("b", "abc"));
  // An empty needle is never found.
  EXPECT_FALSE(CF::Acha("", "abc"));
  EXPECT_FALSE(CF::Acha("d", "abc"));
  EXPECT_TRUE(CF::LocalizaStringEmOutraString("ção", "Ação"));
  // Positions are 1-based and count characters, so the "ã" counts as one and the last "a" is at 5;
  // overlapping matches count ("aa" in "aaa" is at 2), and 0 means absent.
  EXPECT_EQ(F().PosLast("a", "ãbaba"), 5);
  EXPECT_EQ(F().PosLast("aa", "aaa"), 2);
  EXPECT_EQ(F().PosLast("x", "abc"), 0);
  EXPECT_EQ(F().RetornarConteudoEntre("x<b>meio</b>y", "<b>", "</b>", false), "meio");
  // The flag includes the markers in the result; a missing marker gives an empty string.
  EXPECT_EQ(F().RetornarConteudoEntre("x<b>meio</b>y", "<b>", "</b>", true), "<b>meio</b>");
  EXPECT_EQ(F().RetornarConteudoEntre("sem marcador", "<b>", "</b>", true), "");
}

TEST(TextoTest, EspacosELinhas) {
  // EliminaEspacoDuplo drops leading spaces and collapses runs but keeps one trailing space;
  // RemoveExcessoEspacos also trims the end.
  EXPECT_EQ(F().EliminaEspacoDuplo("   a  b   c "), "a b c ");
  EXPECT_EQ(CF::RemoveExcessoEspacos("  a   b  c  "), "a b c");
  EXPECT_EQ(F().AdicionaQuebraLinha("abcdefg", 3), "abc\r\ndef\r\ng");
  // A CRLF follows every full chunk of 3, including the last one.
  EXPECT_EQ(F().AdicionaQuebraLinha("abcdef", 3), "abc\r\ndef\r\n");
  // Continuation lines get the third argument as a prefix; text that fills the width exactly
  // leaves a final prefixed empty line, and existing CRLFs become the fourth argument.
  EXPECT_EQ(CF::RetornaTextoFormatado("abcdefghij", 4, "  ", " "), "abcd\r\n  efgh\r\n  ij\r\n");
  EXPECT_EQ(CF::RetornaTextoFormatado("abcdefgh", 4, "> ", " "), "abcd\r\n> efgh\r\n> \r\n");
  EXPECT_EQ(CF::RetornaTextoFormatado("ab\r\ncd", 10, "", " / "), "ab / cd");
}

TEST(TextoTest, ListasDeCaracteresTemOTamanhoCerto) {
  // Every accented letter has its plain letter, and nothing else is folded.
  const std::string vAcentos = "àáâãäåèéêëìíîïòóôõöùúûüçýÿñÀÁÂÃÄÅÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜÇÝŸÑ€";
  // The trailing "€" folds to "C" in both copies.
  EXPECT_EQ(CF::TrocaAcento(vAcentos), "aaaaaaeeeeiiiiooooouuuucyynAAAAAAEEEEIIIIOOOOOUUUUCYYNC");
  EXPECT_EQ(F().TrocaAcento(vAcentos), "aaaaaaeeeeiiiiooooouuuucyynAAAAAAEEEEIIIIOOOOOUUUUCYYNC");
}

TEST(TextoTest, TrocaAcentoERetiraCaracteres) {
  // Outer spaces are trimmed as well as accents folded.
  EXPECT_EQ(F().TrocaAcento(" Ação Ñandú €5 "), "Acao Nandu C5");
  EXPECT_EQ(CF::TrocaAcento("R&D; 50º"), "RD 50");
  EXPECT_EQ(F().RetiraCaracteres("a#b", {ccSimbolos}), "ab");
  EXPECT_EQ(F().RetiraCaracteres("é", {ccAlfa}), "e");
  EXPECT_EQ(F().RetiraCaracteres("é", {ccAlfa, ccNormais}), "");
  // An empty class set removes every character.
  EXPECT_EQ(F().RetiraCaracteres("abc", {}), "");
  EXPECT_EQ(F().RetiraCaracteres("x-y*z", {ccSimbolosPerigosos}), "x-yz");
  EXPECT_EQ(F().RetiraCaracteres("Bom dia, ½!", {ccEspeciais}), "Bom dia, !");
  EXPECT_EQ(F().RetiraCaracteres("caneta xyz", {ccNormais}), "t xz");
  // Accents are folded, the symbols "<", ">" and "½" dropped, and spaces collapsed and trimmed.
  EXPECT_EQ(F().RemoveCaracteresEspeciais("  São  <Paulo>  ½ "), "Sao Paulo");
  EXPECT_EQ(F().RemoveCaracteresEspeciais(""), "");
}

// IsCaractere takes the character by reference and may rewrite it. With only ccAlfa, "é" becomes
// "e" and the call returns false; adding ccNormais leaves it unchanged and returns true. That is
// why c is reset before each call.
TEST(TextoTest, IsCaractereTrocaAcentuadaPelaSimples) {
  char32_t c = U'é';
  EXPECT_FALSE(F().IsCaractere(c, {ccAlfa}));
  EXPECT_EQ(c, U'e');
  c = U'é';
  EXPECT_TRUE(F().IsCaractere(c, {ccAlfa, ccNormais}));
  EXPECT_EQ(c, U'é');
  c = U'#';
  EXPECT_TRUE(F().IsCaractere(c, {ccSimbolos}));
  c = U'#';
  EXPECT_FALSE(F().IsCaractere(c, {ccSimbolosPerigosos}));
  c = U'a';
  EXPECT_TRUE(F().IsCaractere(c, {ccNormais}));
  c = U'½';
  EXPECT_TRUE(F().IsCaractere(c, {ccEspeciais}));
}

TEST(TextoTest, RemoveCaracterEspecial) {
  EXPECT_EQ(CF::removeCaracterEspecial("Ação Ênio Ñ\rfim", false), "Acao Enio N \\ fim");
  EXPECT_EQ(CF::removeCaracterEspecial("R&D ½ ª", false), "R&D ½ ª");
  EXPECT_EQ(CF::removeCaracterEspecial("R&D ½ ª", true), "RD  ");
}

TEST(TextoTest, TrocaCharEspecialReparaCodificacao) {
  // Per these cases, a lone U+00A0 is taken as a mis-encoded letter and "Ã©" as a mis-encoded "é",
  // before accents are folded.
  EXPECT_EQ(CF::TrocaCharEspecial("usu\u00A0rio"), "usuario");
  EXPECT_EQ(CF::TrocaCharEspecial("informacao"), "informacao");  // "cao" -> "ção" -> folded
  EXPECT_EQ(CF::TrocaCharEspecial("JosÃ©  1ª"), "Jose 1");
  EXPECT_EQ(CF::TrocaCharEspecial("Pre\u00E7o $10 @ loja#1"), "Preco 10  loja 1");
}

TEST(TextoTest, PossuiCaraterEspecial) {
  // "&" and accented letters both count as special; the empty string has none.
  EXPECT_TRUE(CF::possuiCaraterEspecial("R&D"));
  EXPECT_TRUE(CF::possuiCaraterEspecial("café"));
  EXPECT_FALSE(CF::possuiCaraterEspecial("Cafe"));
  EXPECT_FALSE(CF::possuiCaraterEspecial(""));
}

// One warning box per call lists each invalid character once, in order of first appearance, quoted
// and comma-separated. Clean text returns false and adds no box, so the count stays at 2.
TEST(TextoTest, VerificaCaracteresInvalidosAvisaUmaVezCadaCaractere) {
  test::TPresenterScope vPresenter;
  EXPECT_TRUE(CF::VerificaCaracteresInvalidos("a<b>|<"));
  ASSERT_EQ(vPresenter->Boxes.size(), 1u);
  const auto& vBox = vPresenter->Boxes[0];
  EXPECT_EQ(vBox.Text, "O caractere \"<\", \">\", \"|\" é inválido, favor remover.");
  EXPECT_EQ(vBox.Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(vBox.Buttons, TMsgDlgButtons{mbOK});

  EXPECT_TRUE(CF::VerificaCaracteresInvalidos("x\ty'"));
  EXPECT_EQ(vPresenter->Boxes.back().Text, "O caractere \"\t\", \"'\" é inválido, favor remover.");
  EXPECT_FALSE(CF::VerificaCaracteresInvalidos("texto limpo"));
  EXPECT_EQ(vPresenter->Boxes.size(), 2u);
}

TEST(TextoTest, ConverteEspecialXMLToStr) {
  // Decimal "&#N;" references and the named entities amp, lt, gt and quot are decoded.
  EXPECT_EQ(F().ConverteEspecialXMLToStr("&#65;&#66; &amp; &lt;x&gt;"), "AB && <x>");
  EXPECT_EQ(F().ConverteEspecialXMLToStr("&#231; &quot;a&quot;"), "ç \"a\"");
  // The number ends at the first ";" of the text, here one before the "&#".
  EXPECT_EQ(F().ConverteEspecialXMLToStr("&quot;a&quot; &#231;"), "&quot;a&quot; &#231;");
  // The hex form is not decoded, and once it is reached the rest of the text, "&amp;" included, is
  // left as is.
  EXPECT_EQ(F().ConverteEspecialXMLToStr("&#65;&#x42;&amp;"), "A&#x42;&amp;");
  // A reference without its closing ";" stays literal.
  EXPECT_EQ(F().ConverteEspecialXMLToStr("sem fim &#65"), "sem fim &#65");
}

TEST(TextoTest, MontaMascara) {
  struct TCaso {
    int Tamanho, Decimais;
    const char* Esperado;
  };
  // Tamanho counts every mask character: for 10,2 the ".00" takes 3, leaving the 7 characters
  // "###,##0". With zero decimals the point is still written: 5,0 gives ",##0.".
  const TCaso cCasos[] = {{10, 2, "###,##0.00"},   {8, 2, "#,##0.00"}, {7, 2, ",##0.00"},
                          {12, 2, "####,,##0.00"}, {5, 0, ",##0."},    {4, 2, "#.00"}};
  for (const TCaso& c : cCasos) {
    EXPECT_EQ(F().MontaMascara(c.Tamanho, c.Decimais), c.Esperado)
        << c.Tamanho << "," << c.Decimais;
  }
}

TEST(TextoTest, MascaraDeTelefone) {
  struct TCaso {
    const char* Numero;
    const char* Esperado;
  };
  // Non-digits are stripped, a leading 0 before the area code is dropped, 8 or 9 digits get only a
  // hyphen, and 10 or 11 digits get the area code in parentheses. 0800 and 0500 numbers are left
  // unmasked, and 13 digits keep the "55" prefix before the area code.
  const TCaso cCasos[] = {{"(11) 98765-4321", "(11)98765-4321"},
                          {"1132345678", "(11)3234-5678"},
                          {"32345678", "3234-5678"},
                          {"987654321", "98765-4321"},
                          {"08001234567", "08001234567"},
                          {"05001234567", "05001234567"},
                          {"5511987654321", "55(11)98765-4321"},
                          {"011 3234-5678", "(11)3234-5678"},
                          {"", ""}};
  for (const TCaso& c : cCasos) {
    EXPECT_EQ(CF::AplicaMascaraTelefone(c.Numero), c.Esperado) << c.Numero;
  }
  EXPECT_EQ(CF::SoNumeroTelefone(" (11) 3234-5678 "), "1132345678");
}

TEST(TextoTest, ValidaLetrasNumeros) {
  EXPECT_TRUE(CF::ValidaLetrasNumeros("ABC123xyz", false));
  EXPECT_FALSE(CF::ValidaLetrasNumeros("AB 12", false));
  // The second argument allows spaces; a hyphen is still rejected.
  EXPECT_TRUE(CF::ValidaLetrasNumeros("AB 12", true));
  EXPECT_FALSE(CF::ValidaLetrasNumeros("AB-12", true));
}

}  // namespace
}  // namespace quenarde
