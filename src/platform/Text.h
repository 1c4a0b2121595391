#pragma once

#include <string>

namespace quenarde {

// Text inside the program is UTF-8. These helpers work by code point; positions
// are 1-based as in Delphi. Malformed UTF-8 bytes decode to U+FFFD, one per
// byte. All functions are thread-safe (pure), except the code-page setting
// which is an atomic process setting.

std::u32string ToU32(const std::string& Utf8);
std::string FromU32(const std::u32string& Text);
std::string FromU32(char32_t C);

int Length(const std::string& S);  // code points
// Delphi Copy: Index < 1 counts as 1; Count is clamped to what is left.
std::string Copy(const std::string& S, int Index, int Count);
// 1-based position of SubStr at or after Offset; 0 when absent, when SubStr is
// empty or Offset < 1.
int Pos(const std::string& SubStr, const std::string& S, int Offset = 1);
// Delete/Insert by code point, as Delphi's Delete/Insert.
std::string Delete(const std::string& S, int Index, int Count);
std::string Insert(const std::string& SubStr, const std::string& S, int Index);

// Remove characters <= ' ' (control characters and blanks).
std::string Trim(const std::string& S);
std::string TrimLeft(const std::string& S);
std::string TrimRight(const std::string& S);

std::string UpperCase(const std::string& S);  // ASCII letters only
std::string LowerCase(const std::string& S);
// Latin-1, Latin Extended-A, Greek and Cyrillic letters too. Case mapping never
// changes the UTF-8 byte length of a character.
std::string AnsiUpperCase(const std::string& S);
std::string AnsiLowerCase(const std::string& S);
char32_t AnsiUpperChar(char32_t C);
char32_t AnsiLowerChar(char32_t C);
bool SameText(const std::string& A, const std::string& B);  // ASCII case-insensitive
bool AnsiSameText(const std::string& A, const std::string& B);
int CompareText(const std::string& A, const std::string& B);  // ASCII case-insensitive, <0 0 >0

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
// Delphi StringReplace; rfIgnoreCase compares as AnsiUpperCase does.
std::string StringReplace(const std::string& S, const std::string& Old, const std::string& New,
                          int Flags);
// Text in single quotes with every inner single quote doubled (SQL literals).
std::string QuotedStr(const std::string& S);
std::string StringOfChar(char32_t C, int Count);

// Windows-1252 <-> UTF-8. Every byte maps to a character (the five bytes the
// code page leaves undefined map to the C1 controls U+0081, U+008D, U+008F,
// U+0090, U+009D). The strict direction raises EConvertError
// "Caractere 'x' (U+XXXX) não pode ser convertido para Windows-1252" for the
// first character the code page cannot hold; the lenient one writes '?'.
std::string Cp1252ToUtf8(const std::string& Bytes);
std::string Utf8ToCp1252(const std::string& Text);
std::string Utf8ToCp1252Lenient(const std::string& Text);
// The Windows-1252 byte of a character, or -1 when it has none.
int Cp1252ByteOf(char32_t C);

// The "system ANSI code page": files without a byte-order mark, log files.
enum class TAnsiCodePage { Windows1252, Utf8 };
TAnsiCodePage AnsiCodePage();
void SetAnsiCodePage(TAnsiCodePage pCodePage);
std::string AnsiToUtf8(const std::string& Bytes);  // via the setting
std::string Utf8ToAnsi(const std::string& Text);   // via the setting, lenient

}  // namespace quenarde
