/*
 * Checks the UTF-8 string helpers, which count positions in code points from 1 rather than in
 * bytes. It also covers trimming, case mapping, replacement, and the Windows-1252 and code-page
 * conversions. Most tests are tables of literal inputs. The last test changes a process-wide code
 * page and sets it back.
 */
#include <quenarde/platform/Text.h>

#include <quenarde/platform/Exceptions.h>

#include <gtest/gtest.h>

namespace quenarde {
namespace {

TEST(TextTest, PositionsCountCodePoints) {
  // Twelve code points but more bytes, since ç, ã, é and ó each take two bytes in UTF-8.
  const std::string s = "ação é ótima";
  EXPECT_EQ(Length(s), 12);
  EXPECT_EQ(Length(""), 0);
  EXPECT_EQ(Copy(s, 1, 4), "ação");
  EXPECT_EQ(Copy(s, 6, 1), "é");
  EXPECT_EQ(Copy(s, 8, 100), "ótima");
  EXPECT_EQ(Copy(s, 0, 2), "aç");  // index below 1 counts as 1
  EXPECT_EQ(Copy(s, 13, 1), "");
  EXPECT_EQ(Copy(s, 3, 0), "");
  EXPECT_EQ(Copy(s, 3, -1), "");
  EXPECT_EQ(Pos("ção", s), 2);
  EXPECT_EQ(Pos("ó", s), 8);
  // Searching from code point 2 skips the first a and finds the one ending ótima, at 12. A start
  // of 0 gives 0, rather than counting as 1 the way Copy does.
  EXPECT_EQ(Pos("a", s, 2), 12);
  EXPECT_EQ(Pos("x", s), 0);
  EXPECT_EQ(Pos("", s), 0);
  EXPECT_EQ(Pos("a", s, 0), 0);
  // Removes code points 2 to 4 (ç, ã and o) and keeps the space after them.
  EXPECT_EQ(Delete(s, 2, 3), "a é ótima");
  EXPECT_EQ(Insert("X", "ção", 2), "çXão");
  EXPECT_EQ(ToU32("a€😀"), (std::u32string{U'a', U'€', U'😀'}));
  EXPECT_EQ(FromU32(ToU32("a€😀")), "a€😀");
  EXPECT_EQ(StringOfChar(U'ã', 3), "ããã");
}

TEST(TextTest, MalformedBytesCountAsOneReplacementEach) {
  // A lead byte with no continuation after it becomes one U+FFFD, and the next byte is then read
  // on its own. A byte that cannot start a sequence also becomes one U+FFFD, which gives five code
  // points in all.
  const std::string s = "a\xC3\x28z\xFF";
  EXPECT_EQ(Length(s), 5);
  EXPECT_EQ(FromU32(ToU32(s)), "a\uFFFD(z\uFFFD");
}

TEST(TextTest, TrimRemovesControlsAndBlanks) {
  EXPECT_EQ(Trim(" \t\r\n ação \x01"), "ação");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x \n"), "  x");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");  // no-break space is a character
}

TEST(TextTest, CaseMappingCoversAccentedLetters) {
  EXPECT_EQ(AnsiUpperCase("áàâãä éê í óôõ úü ç ñ ÿ žł"), "ÁÀÂÃÄ ÉÊ Í ÓÔÕ ÚÜ Ç Ñ Ÿ ŽŁ");
  EXPECT_EQ(AnsiLowerCase("ÁÀÂÃÄ ÉÊ Í ÓÔÕ ÚÜ Ç Ñ Ÿ ŽŁ"), "áàâãä éê í óôõ úü ç ñ ÿ žł");
  // ß, µ and the two signs have no change made to them by either case mapping.
  EXPECT_EQ(AnsiUpperCase("straße ×÷ µ"), "STRAßE ×÷ µ");
  EXPECT_EQ(UpperCase("ação"), "AçãO");  // ASCII only, as Delphi's UpperCase
  EXPECT_EQ(LowerCase("AÇÃO"), "aÇÃo");
  EXPECT_TRUE(AnsiSameText("Configuração", "CONFIGURAÇÃO"));
  EXPECT_FALSE(SameText("ação", "AÇÃO"));
  EXPECT_TRUE(SameText("Caminho", "CAMINHO"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
}

TEST(TextTest, StringReplaceFlags) {
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", 0), "a+b-c");
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
  EXPECT_EQ(StringReplace("Ação AÇÃO ação", "ação", "x", rfReplaceAll | rfIgnoreCase), "x x x");
  EXPECT_EQ(StringReplace("Ação", "ação", "x", rfReplaceAll), "Ação");
  EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
  // The inserted text is not searched again, so each quote is doubled exactly once.
  EXPECT_EQ(StringReplace("'a''b'", "'", "''", rfReplaceAll), "''a''''b''");
}

TEST(TextTest, Cp1252RoundTrip) {
  const std::string vText = "ação, €, “”, ™";
  const std::string vBytes = Utf8ToCp1252(vText);
  EXPECT_EQ(vBytes, "a\xE7\xE3o, \x80, \x93\x94, \x99");
  EXPECT_EQ(Cp1252ToUtf8(vBytes), vText);
  // Every byte decodes; all but the five undefined ones encode back.
  for (int b = 0; b < 256; ++b) {
    const std::string vByte(1, static_cast<char>(b));
    const std::string vUtf8 = Cp1252ToUtf8(vByte);
    const bool vUndefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    if (vUndefined) {
      EXPECT_EQ(ToU32(vUtf8), std::u32string(1, static_cast<char32_t>(b)));
      EXPECT_THROW(Utf8ToCp1252(vUtf8), EConvertError) << b;
    } else {
      EXPECT_EQ(Utf8ToCp1252(vUtf8), vByte) << b;
    }
  }
}

TEST(TextTest, Cp1252StrictErrorsNameTheCharacter) {
  const std::pair<const char*, const char*> vCases[] = {
      {"Łódź", "Caractere 'Ł' (U+0141) não pode ser convertido para Windows-1252"},
      {"ok ł", "Caractere 'ł' (U+0142) não pode ser convertido para Windows-1252"},
      {"a😀", "Caractere '😀' (U+1F600) não pode ser convertido para Windows-1252"},
      {"x\xC2\x81", "Caractere '\xC2\x81' (U+0081) não pode ser convertido para Windows-1252"},
  };
  for (const auto& [vText, vMessage] : vCases) {
    try {
      Utf8ToCp1252(vText);
      ADD_FAILURE() << vText;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), vMessage);
    }
  }
  // The lenient form writes ? for each character the strict form would refuse.
  EXPECT_EQ(Utf8ToCp1252Lenient("ação ł 😀"), "a\xE7\xE3o ? ?");
}

TEST(TextTest, AnsiConversionsFollowTheCodePageSetting) {
  // The code page is process-wide. The test needs the Windows-1252 default, and it sets that back
  // at the end so later tests find it unchanged. EXPECT failures in between do not stop the test
  // before the reset.
  ASSERT_EQ(AnsiCodePage(), TAnsiCodePage::Windows1252);
  EXPECT_EQ(AnsiToUtf8("\xE7"), "ç");
  EXPECT_EQ(Utf8ToAnsi("ç ł"), "\xE7 ?");
  SetAnsiCodePage(TAnsiCodePage::Utf8);
  EXPECT_EQ(AnsiToUtf8("ç\xE7"), "ç\uFFFD");
  EXPECT_EQ(Utf8ToAnsi("ç ł"), "ç ł");
  SetAnsiCodePage(TAnsiCodePage::Windows1252);
}

}  // namespace
}  // namespace quenarde
