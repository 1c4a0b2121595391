/*
 * UTF-8 helpers that work by code point, with Delphi-style 1-based positions and Windows-1252
 * conversion. DecodeAt is the one decoder. ByteOffset, CountPoints, MapChars, ToU32 and the
 * Windows-1252 encoders all step through a string with it, and each adds back the byte count it
 * reports. AppendUtf8 is the one encoder. Public position functions turn a 1-based index into a
 * byte offset with ByteOffset(Index - 1) and then slice bytes. The case maps never change a
 * character's byte length, so StringReplace can search an upper-cased copy and cut the original.
 * One atomic code-page setting picks the path AnsiToUtf8 and Utf8ToAnsi take.
 */
#include <quenarde/platform/Text.h>

#include <quenarde/platform/Exceptions.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace quenarde {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character starting at byte i; Size is its byte count (1 for a
// malformed byte, which decodes to U+FFFD).
char32_t DecodeAt(const std::string& S, size_t i, size_t& Size) {
  // The byte is read as unsigned so that lead bytes 0x80 and above compare as positive values.
  const auto b0 = static_cast<unsigned char>(S[i]);
  // Size stays 1 on every failure path, so a caller that adds Size moves on to the next byte and
  // recovers there.
  Size = 1;
  if (b0 < 0x80) return b0;
  size_t vLen;
  char32_t vCode;
  char32_t vMin;
  // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms. Lead bytes
  // above 0xF4 are left out because they would go past U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    vLen = 2, vCode = b0 & 0x1F, vMin = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    vLen = 3, vCode = b0 & 0x0F, vMin = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    vLen = 4, vCode = b0 & 0x07, vMin = 0x10000;
  } else {
    return kReplacement;
  }
  // A sequence cut short by the end of the string is malformed, and only its lead byte is
  // consumed.
  if (i + vLen > S.size()) return kReplacement;
  for (size_t k = 1; k < vLen; ++k) {
    const auto b = static_cast<unsigned char>(S[i + k]);
    if ((b & 0xC0) != 0x80) return kReplacement;
    // Each continuation byte adds 6 bits. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    vCode = (vCode << 6) | (b & 0x3F);
  }
  // vMin rejects overlong forms; for example, E0 80 80 builds 0, which is below 0x800. UTF-16
  // surrogate values are rejected too.
  if (vCode < vMin || vCode > 0x10FFFF || (vCode >= 0xD800 && vCode <= 0xDFFF)) {
    return kReplacement;
  }
  Size = vLen;
  return vCode;
}

void AppendUtf8(std::string& Out, char32_t C) {
  // Values that UTF-8 cannot carry are written as U+FFFD, so the output is always well-formed.
  if (C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) C = kReplacement;
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    // For example, 0xE9 gives 0xC0 | 0x03 and then 0x80 | 0x29, which is C3 A9.
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

// Byte offset of the code point with 0-based index Index (S.size() past the end).
size_t ByteOffset(const std::string& S, long long Index) {
  size_t i = 0;
  size_t vSize;
  // The walk stops at the end of the string, so an index past the last code point yields S.size()
  // rather than failing.
  while (Index > 0 && i < S.size()) {
    DecodeAt(S, i, vSize);
    i += vSize;
    --Index;
  }
  return i;
}

int CountPoints(const std::string& S, size_t From, size_t To) {
  int n = 0;
  size_t vSize;
  // Each malformed byte counts as one code point, which matches how DecodeAt steps over it.
  for (size_t i = From; i < To; i += vSize) {
    DecodeAt(S, i, vSize);
    ++n;
  }
  return n;
}

template <typename F>
std::string MapChars(const std::string& S, F Map) {
  std::string vOut;
  vOut.reserve(S.size());
  size_t vSize;
  for (size_t i = 0; i < S.size(); i += vSize) {
    const char32_t c = DecodeAt(S, i, vSize);
    // A lone malformed byte is copied unchanged rather than written as U+FFFD. A real U+FFFD has
    // Size 3 and goes through Map. This keeps byte lengths equal between input and output.
    if (c == kReplacement && vSize == 1) {
      vOut += S[i];  // keep foreign bytes as they are
    } else {
      AppendUtf8(vOut, Map(c));
    }
  }
  return vOut;
}

// The comparison is unsigned, so UTF-8 bytes (0x80 and above) are never taken as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Windows-1252 0x80..0x9F; the undefined bytes map to the C1 control of the same value.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string CodePointText(char32_t C) {
  char vBuf[16];
  // %04X pads to at least four hex digits and widens as needed, for example U+00E9 or U+1F600.
  std::snprintf(vBuf, sizeof vBuf, "U+%04X", static_cast<unsigned>(C));
  return vBuf;
}

std::atomic<TAnsiCodePage>& CodePageSetting() {
  // A function-local static is initialised on first use. It defaults to Windows-1252 until
  // SetAnsiCodePage is called.
  static std::atomic<TAnsiCodePage> vSetting{TAnsiCodePage::Windows1252};
  return vSetting;
}

}  // namespace

std::u32string ToU32(const std::string& Utf8) {
  std::u32string vOut;
  vOut.reserve(Utf8.size());
  size_t vSize;
  // Each malformed byte becomes its own U+FFFD.
  for (size_t i = 0; i < Utf8.size(); i += vSize) vOut += DecodeAt(Utf8, i, vSize);
  return vOut;
}

std::string FromU32(const std::u32string& Text) {
  std::string vOut;
  vOut.reserve(Text.size());
  for (char32_t c : Text) AppendUtf8(vOut, c);
  return vOut;
}

std::string FromU32(char32_t C) {
  std::string vOut;
  AppendUtf8(vOut, C);
  return vOut;
}

int Length(const std::string& S) { return CountPoints(S, 0, S.size()); }

std::string Copy(const std::string& S, int Index, int Count) {
  // Index below 1 is clamped, but Delete, unlike Copy, returns S unchanged in that case.
  if (Index < 1) Index = 1;
  if (Count <= 0) return {};
  const size_t vStart = ByteOffset(S, Index - 1);
  if (vStart >= S.size()) return {};
  // ByteOffset stops at the end, so an oversized Count is clamped. For example, Copy("héllo", 2,
  // 3) starts at byte 1 and takes the 4 bytes of "éll".
  const size_t vEnd = vStart + ByteOffset(S.substr(vStart), Count);
  return S.substr(vStart, vEnd - vStart);
}

int Pos(const std::string& SubStr, const std::string& S, int Offset) {
  if (SubStr.empty() || Offset < 1) return 0;
  const size_t vStart = ByteOffset(S, Offset - 1);
  if (vStart >= S.size()) return 0;
  // The search runs on raw bytes, and the byte hit is then turned back into a code point index.
  // For example, Pos("l", "héllo") finds byte 3, which gives CountPoints 2 and the result 3.
  const size_t vFound = S.find(SubStr, vStart);
  if (vFound == std::string::npos) return 0;
  return CountPoints(S, 0, vFound) + 1;
}

std::string Delete(const std::string& S, int Index, int Count) {
  if (Index < 1 || Count <= 0) return S;
  const size_t vStart = ByteOffset(S, Index - 1);
  if (vStart >= S.size()) return S;
  const size_t vEnd = vStart + ByteOffset(S.substr(vStart), Count);
  // As in Copy, Count past the end removes everything from vStart onward.
  return S.substr(0, vStart) + S.substr(vEnd);
}

std::string Insert(const std::string& SubStr, const std::string& S, int Index) {
  if (Index < 1) Index = 1;
  // An Index past the end gives S.size(), so SubStr is appended.
  const size_t vAt = ByteOffset(S, Index - 1);
  return S.substr(0, vAt) + SubStr + S.substr(vAt);
}

std::string Trim(const std::string& S) { return TrimLeft(TrimRight(S)); }

std::string TrimLeft(const std::string& S) {
  size_t i = 0;
  while (i < S.size() && IsBlank(S[i])) ++i;
  return S.substr(i);
}

std::string TrimRight(const std::string& S) {
  size_t n = S.size();
  while (n > 0 && IsBlank(S[n - 1])) --n;
  return S.substr(0, n);
}

std::string UpperCase(const std::string& S) {
  std::string vOut = S;
  for (char& c : vOut) {
    // The work is byte-wise, so multibyte UTF-8 characters are left untouched, since all their
    // bytes are 0x80 or above.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return vOut;
}

std::string LowerCase(const std::string& S) {
  std::string vOut = S;
  for (char& c : vOut) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return vOut;
}

char32_t AnsiUpperChar(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xDF and the Latin-1 signs below 0xE0 have no capital here. 0xF7 is skipped inside the range.
  if (c < 0xE0) return c;
  if (c <= 0xFE) return c == 0xF7 ? c : c - 0x20;
  // 0xFF and 0x178 both take two UTF-8 bytes, which keeps the length rule.
  if (c == 0xFF) return 0x178;
  // Latin Extended-A: pairs, capital first, shifted by one between U+0138 and U+0149.
  // The dotted/dotless i pair is left alone: its partners are ASCII letters.
  if (c == 0x130 || c == 0x131) return c;
  // In these ranges the capital is even. For example, 0x101 gives 0x100, and 0x100 stays.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & 1 ? c - 1 : c;
  // Here the capital is odd. For example, 0x13A gives 0x139.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c & 1 ? c : c - 1;
  // 0x3C2 is left alone because it falls in the capitals' gap at 0x3A2, which has no character.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;                // Cyrillic
  // This maps the 0x450..0x45F block onto the capitals 0x400..0x40F.
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

char32_t AnsiLowerChar(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  // This inverts AnsiUpperChar. 0xD7 is skipped, and 0xDF stays as it is because it is above 0xDE.
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;
  if (c == 0x178) return 0xFF;
  if (c == 0x130 || c == 0x131) return c;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & 1 ? c : c + 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c & 1 ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

std::string AnsiUpperCase(const std::string& S) { return MapChars(S, AnsiUpperChar); }

std::string AnsiLowerCase(const std::string& S) { return MapChars(S, AnsiLowerChar); }

bool SameText(const std::string& A, const std::string& B) { return CompareText(A, B) == 0; }

int CompareText(const std::string& A, const std::string& B) {
  // The bytes are compared as unsigned, so non-ASCII bytes sort after all ASCII. If one string is
  // a prefix of the other, the shorter one is smaller; for example, "abc" vs "ABCD" gives -1.
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    auto a = static_cast<unsigned char>(A[i]);
    auto b = static_cast<unsigned char>(B[i]);
    if (a >= 'a' && a <= 'z') a -= 32;
    if (b >= 'a' && b <= 'z') b -= 32;
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool AnsiSameText(const std::string& A, const std::string& B) {
  // Both sides are folded whole, so this is equality only, with no ordering.
  return AnsiUpperCase(A) == AnsiUpperCase(B);
}

std::string StringReplace(const std::string& S, const std::string& Old, const std::string& New,
                          int Flags) {
  if (Old.empty()) return S;
  // Case mapping keeps byte lengths, so offsets found in the folded copy hold in S.
  const bool vIgnoreCase = (Flags & rfIgnoreCase) != 0;
  const std::string vHay = vIgnoreCase ? AnsiUpperCase(S) : S;
  const std::string vNeedle = vIgnoreCase ? AnsiUpperCase(Old) : Old;
  std::string vOut;
  size_t vFrom = 0;
  while (true) {
    const size_t vAt = vHay.find(vNeedle, vFrom);
    if (vAt == std::string::npos) break;
    // Unmatched text is copied from S, not from the folded vHay, so it keeps its original case.
    vOut.append(S, vFrom, vAt - vFrom);
    vOut += New;
    // The scan resumes after the match in the original text, so New is never re-scanned. For
    // example, Old "a" and New "aa" with rfReplaceAll turn "aa" into "aaaa".
    vFrom = vAt + vNeedle.size();
    if ((Flags & rfReplaceAll) == 0) break;
  }
  vOut.append(S, vFrom, std::string::npos);
  return vOut;
}

std::string QuotedStr(const std::string& S) {
  std::string vResult = "'";
  for (const char c : S) {
    vResult += c;
    // For example, O'Brien becomes 'O''Brien'.
    if (c == '\'') vResult += '\'';
  }
  return vResult + "'";
}

std::string StringOfChar(char32_t C, int Count) {
  std::string vOut;
  // A Count of zero or below returns an empty string.
  for (int i = 0; i < Count; ++i) AppendUtf8(vOut, C);
  return vOut;
}

std::string Cp1252ToUtf8(const std::string& Bytes) {
  std::string vOut;
  // Room is reserved for growth because bytes from 0x80 upward expand to 2 or 3 UTF-8 bytes.
  vOut.reserve(Bytes.size() + Bytes.size() / 4);
  for (char ch : Bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      vOut += ch;
    } else if (b < 0xA0) {
      AppendUtf8(vOut, kCp1252High[b - 0x80]);
    } else {
      // Bytes 0xA0..0xFF are the code points of the same value.
      AppendUtf8(vOut, b);
    }
  }
  return vOut;
}

int Cp1252ByteOf(char32_t C) {
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return static_cast<int>(C);
  // The five C1 code points that Cp1252ToUtf8 produces for undefined bytes are refused here, so
  // both encoders reject them.
  if (C == 0x81 || C == 0x8D || C == 0x8F || C == 0x90 || C == 0x9D) return -1;
  // A linear search of the 32-entry table is used for the 0x80..0x9F range.
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == C) return 0x80 + i;
  }
  return -1;
}

std::string Utf8ToCp1252(const std::string& Text) {
  std::string vOut;
  vOut.reserve(Text.size());
  size_t vSize;
  for (size_t i = 0; i < Text.size(); i += vSize) {
    const char32_t c = DecodeAt(Text, i, vSize);
    const int b = Cp1252ByteOf(c);
    if (b < 0) {
      // A malformed input byte decodes to U+FFFD, which has no Windows-1252 byte, so it also
      // raises this error.
      throw EConvertError("Caractere '" + FromU32(c) + "' (" + CodePointText(c) +
                          ") não pode ser convertido para Windows-1252");
    }
    vOut += static_cast<char>(b);
  }
  return vOut;
}

std::string Utf8ToCp1252Lenient(const std::string& Text) {
  std::string vOut;
  vOut.reserve(Text.size());
  size_t vSize;
  for (size_t i = 0; i < Text.size(); i += vSize) {
    if (static_cast<unsigned char>(Text[i]) < 0x80) {  // ASCII is the same in both
      vOut += Text[i];
      // vSize must be set by hand because the loop step adds it and DecodeAt is skipped here.
      vSize = 1;
      continue;
    }
    const int b = Cp1252ByteOf(DecodeAt(Text, i, vSize));
    vOut += b < 0 ? '?' : static_cast<char>(b);
  }
  return vOut;
}

TAnsiCodePage AnsiCodePage() { return CodePageSetting().load(); }

void SetAnsiCodePage(TAnsiCodePage pCodePage) { CodePageSetting().store(pCodePage); }

std::string AnsiToUtf8(const std::string& Bytes) {
  // Decoding and then re-encoding replaces each malformed byte with U+FFFD, so the result is valid
  // UTF-8.
  if (AnsiCodePage() == TAnsiCodePage::Utf8) return FromU32(ToU32(Bytes));
  return Cp1252ToUtf8(Bytes);
}

std::string Utf8ToAnsi(const std::string& Text) {
  if (AnsiCodePage() == TAnsiCodePage::Utf8) return FromU32(ToU32(Text));
  return Utf8ToCp1252Lenient(Text);
}

}  // namespace quenarde
