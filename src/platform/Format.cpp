#include "platform/Format.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quenarde {

namespace {

std::string Quoted(const std::string& S) { return "'" + S + "'"; }

// Delphi's Val for integers: leading blanks, sign, decimal or hexadecimal
// ('$', "0x", "x"), nothing after the last digit.
bool ParseInteger(const std::string& S, long long Min, long long Max, long long& Value) {
  size_t i = 0;
  while (i < S.size() && S[i] == ' ') ++i;
  bool vNegative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) vNegative = S[i++] == '-';
  int vBase = 10;
  if (i < S.size() && S[i] == '$') {
    vBase = 16, ++i;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    vBase = 16, i += 2;
  } else if (i < S.size() && (S[i] == 'x' || S[i] == 'X')) {
    vBase = 16, ++i;
  }
  if (i >= S.size()) return false;
  unsigned long long vMagnitude = 0;
  const unsigned long long vLimit = vNegative ? static_cast<unsigned long long>(-(Min + 1)) + 1
                                              : static_cast<unsigned long long>(Max);
  for (; i < S.size(); ++i) {
    const char c = S[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (vBase == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (vBase == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    if (vMagnitude > (vLimit - d) / vBase) return false;
    vMagnitude = vMagnitude * vBase + d;
  }
  Value = vNegative ? static_cast<long long>(0 - vMagnitude) : static_cast<long long>(vMagnitude);
  return true;
}

// ---- FormatDateTime -------------------------------------------------------

struct TDateParts {
  int Year, Month, Day, Hour, Min, Sec, MSec, WeekDay;
  bool HasTime;
};

TDateParts PartsOf(TDateTime Value) {
  TDateParts p{};
  DecodeDateTime(Value, p.Year, p.Month, p.Day, p.Hour, p.Min, p.Sec, p.MSec);
  p.WeekDay = DayOfWeek(Value);
  p.HasTime = p.Hour != 0 || p.Min != 0 || p.Sec != 0 || p.MSec != 0;
  return p;
}

char Up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool StartsWithNoCase(const std::string& S, size_t At, const char* Prefix) {
  for (size_t k = 0; Prefix[k] != '\0'; ++k) {
    if (At + k >= S.size() || Up(S[At + k]) != Prefix[k]) return false;
  }
  return true;
}

std::string Number(int Value, int MinDigits) {
  char vBuf[24];
  std::snprintf(vBuf, sizeof vBuf, "%0*d", MinDigits, Value);
  return vBuf;
}

// Whether an hour token is followed (before the next hour token) by an
// AM/PM marker outside quotes, which switches it to the 12-hour clock.
bool Uses12HourClock(const std::string& F, size_t From) {
  bool vQuoted = false;
  char vQuote = 0;
  for (size_t i = From; i < F.size(); ++i) {
    const char c = F[i];
    if (vQuoted) {
      if (c == vQuote) vQuoted = false;
    } else if (c == '\'' || c == '"') {
      vQuoted = true, vQuote = c;
    } else if (Up(c) == 'A') {
      return StartsWithNoCase(F, i, "AM/PM") || StartsWithNoCase(F, i, "A/P") ||
             StartsWithNoCase(F, i, "AMPM");
    } else if (Up(c) == 'H') {
      return false;
    }
  }
  return false;
}

class TDateFormatter {
 public:
  TDateFormatter(const TDateParts& Parts, const TFormatSettings& Settings)
      : vParts(Parts), vSettings(Settings) {}

  void Append(const std::string& F, int Level) {
    char vLastToken = ' ';
    size_t i = 0;
    while (i < F.size()) {
      const char vStarter = F[i++];
      char vToken = Up(vStarter);
      if (vToken >= 'A' && vToken <= 'Z') {
        // "m" right after an hour token means minutes.
        if (vToken == 'M' && vLastToken == 'H') vToken = 'N';
        vLastToken = vToken;
      }
      size_t vCount = 1;
      auto GetCount = [&] {
        while (i < F.size() && F[i] == vStarter) ++i, ++vCount;
      };
      switch (vToken) {
        case 'Y':
          GetCount();
          vOut += vCount <= 2 ? Number(vParts.Year % 100, 2) : Number(vParts.Year, 4);
          break;
        case 'M':
          GetCount();
          AppendMonth(vCount);
          break;
        case 'D':
          GetCount();
          AppendDay(vCount, Level);
          break;
        case 'H': {
          GetCount();
          int h = vParts.Hour;
          if (Uses12HourClock(F, i)) h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
          vOut += Number(h, vCount > 2 ? 2 : static_cast<int>(vCount));
          break;
        }
        case 'N':
          GetCount();
          vOut += Number(vParts.Min, vCount > 2 ? 2 : static_cast<int>(vCount));
          break;
        case 'S':
          GetCount();
          vOut += Number(vParts.Sec, vCount > 2 ? 2 : static_cast<int>(vCount));
          break;
        case 'Z':
          GetCount();
          vOut += Number(vParts.MSec, vCount <= 1 ? 1 : 3);
          break;
        case 'T':
          GetCount();
          Nested(vCount == 1 ? vSettings.ShortTimeFormat : vSettings.LongTimeFormat, Level);
          break;
        case 'C':
          GetCount();
          Nested(vSettings.ShortDateFormat, Level);
          if (vParts.HasTime) {
            vOut += ' ';
            Nested(vSettings.LongTimeFormat, Level);
          }
          break;
        case 'A':
          i = AppendAmPm(F, i - 1, vStarter);
          break;
        case '/':
          vOut += vSettings.DateSeparator;
          break;
        case ':':
          vOut += vSettings.TimeSeparator;
          break;
        case '\'':
        case '"': {
          const size_t vEnd = F.find(vStarter, i);
          vOut += F.substr(i, vEnd == std::string::npos ? std::string::npos : vEnd - i);
          i = vEnd == std::string::npos ? F.size() : vEnd + 1;
          break;
        }
        default:
          vOut += vStarter;
      }
    }
  }

  const std::string& Result() const { return vOut; }

 private:
  void Nested(const std::string& F, int Level) {
    if (Level < 2) Append(F, Level + 1);
  }

  void AppendMonth(size_t Count) {
    if (Count <= 2) {
      vOut += Number(vParts.Month, static_cast<int>(Count));
    } else {
      vOut += (Count == 3 ? vSettings.ShortMonthNames : vSettings.LongMonthNames)[vParts.Month - 1];
    }
  }

  void AppendDay(size_t Count, int Level) {
    switch (Count) {
      case 1:
      case 2:
        vOut += Number(vParts.Day, static_cast<int>(Count));
        break;
      case 3:
        vOut += vSettings.ShortDayNames[vParts.WeekDay - 1];
        break;
      case 4:
        vOut += vSettings.LongDayNames[vParts.WeekDay - 1];
        break;
      case 5:
        Nested(vSettings.ShortDateFormat, Level);
        break;
      default:
        Nested(vSettings.LongDateFormat, Level);
    }
  }

  // At is the 'a'; answers the position after what was consumed.
  size_t AppendAmPm(const std::string& F, size_t At, char Starter) {
    const bool vPm = vParts.Hour >= 12;
    if (StartsWithNoCase(F, At, "AM/PM")) {
      vOut += F.substr(vPm ? At + 3 : At, 2);
      return At + 5;
    }
    if (StartsWithNoCase(F, At, "A/P")) {
      vOut += F[vPm ? At + 2 : At];
      return At + 3;
    }
    if (StartsWithNoCase(F, At, "AMPM")) {
      vOut += vPm ? vSettings.TimePMString : vSettings.TimeAMString;
      return At + 4;
    }
    if (StartsWithNoCase(F, At, "AAAA")) {
      vOut += vSettings.LongDayNames[vParts.WeekDay - 1];
      return At + 4;
    }
    if (StartsWithNoCase(F, At, "AAA")) {
      vOut += vSettings.ShortDayNames[vParts.WeekDay - 1];
      return At + 3;
    }
    vOut += Starter;
    return At + 1;
  }

  const TDateParts& vParts;
  const TFormatSettings& vSettings;
  std::string vOut;
};
}  // namespace

std::string IntToStr(long long Value) { return std::to_string(Value); }

std::string IntToHex(unsigned long long Value, int Digits) {
  char vBuf[32];
  std::snprintf(vBuf, sizeof vBuf, "%0*llX", Digits < 0 ? 0 : (Digits > 16 ? 16 : Digits), Value);
  return vBuf;
}

bool TryStrToInt64(const std::string& S, long long& Value) {
  return ParseInteger(S, LLONG_MIN, LLONG_MAX, Value);
}

bool TryStrToInt(const std::string& S, int& Value) {
  long long v;
  if (!ParseInteger(S, INT_MIN, INT_MAX, v)) return false;
  Value = static_cast<int>(v);
  return true;
}

int StrToInt(const std::string& S) {
  int v;
  if (!TryStrToInt(S, v)) throw EConvertError(Quoted(S) + " is not a valid integer value");
  return v;
}

int StrToIntDef(const std::string& S, int Default) {
  int v;
  return TryStrToInt(S, v) ? v : Default;
}

long long StrToInt64(const std::string& S) {
  long long v;
  if (!TryStrToInt64(S, v)) throw EConvertError(Quoted(S) + " is not a valid integer value");
  return v;
}

long long StrToInt64Def(const std::string& S, long long Default) {
  long long v;
  return TryStrToInt64(S, v) ? v : Default;
}

}  // namespace quenarde

namespace quenarde {

std::string FormatDateTime(const std::string& Format, TDateTime Value,
                           const TFormatSettings& Settings) {
  const TDateParts vParts = PartsOf(Value);
  TDateFormatter vFormatter(vParts, Settings);
  vFormatter.Append(Format.empty() ? std::string("c") : Format, 0);
  return vFormatter.Result();
}

std::string FormatDateTime(const std::string& Format, TDateTime Value) {
  return FormatDateTime(Format, Value, FormatSettings());
}

std::string DateToStr(TDateTime Value) { return FormatDateTime("ddddd", Value); }

std::string TimeToStr(TDateTime Value) { return FormatDateTime("tt", Value); }

std::string DateTimeToStr(TDateTime Value) { return FormatDateTime("c", Value); }

}  // namespace quenarde

// ---- Numbers ---------------------------------------------------------------

namespace quenarde {

namespace {

// A decimal expansion: Value = 0.Digits × 10^Exponent; Digits has no trailing
// zeros and is empty for zero (Delphi's TFloatRec).
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};

enum class TRoundMode { Significant, Decimals };

// Delphi's FloatToDecimal on extended precision: the value is first written
// with 18 significant digits (exactly rounded), then that text is rounded at
// the wanted place with ties away from zero.
TDecimal ToDecimal(long double Value, TRoundMode Mode, int Count) {
  TDecimal d;
  d.Negative = std::signbit(Value);
  if (Value == 0) return TDecimal{};
  char vBuf[64];
  const auto vRes =
      std::to_chars(vBuf, vBuf + sizeof vBuf, std::fabs(Value), std::chars_format::scientific, 17);
  const std::string vText(vBuf, vRes.ptr);  // d.ddddddddddddddddde±x
  const size_t vE = vText.find('e');
  std::string vDigits = vText.substr(0, 1) + vText.substr(2, vE - 2);
  int vExp = std::atoi(vText.c_str() + vE + 1) + 1;

  const long long vKeep =
      Mode == TRoundMode::Significant ? Count : static_cast<long long>(vExp) + Count;
  if (vKeep < static_cast<long long>(vDigits.size())) {
    if (vKeep < 0) return TDecimal{};
    const bool vUp = vDigits[static_cast<size_t>(vKeep)] >= '5';
    vDigits.resize(static_cast<size_t>(vKeep));
    if (vUp) {
      size_t k = vDigits.size();
      while (k > 0 && vDigits[k - 1] == '9') vDigits[--k] = '0';
      if (k == 0) {
        vDigits.insert(vDigits.begin(), '1');
        ++vExp;
      } else {
        ++vDigits[k - 1];
      }
    }
  }
  while (!vDigits.empty() && vDigits.back() == '0') vDigits.pop_back();
  if (vDigits.empty()) return TDecimal{};
  d.Digits = vDigits;
  d.Exponent = vExp;
  return d;
}

std::string SpecialText(long double Value) {
  if (std::isnan(Value)) return "NAN";
  return Value < 0 ? "-INF" : "INF";
}

std::string GeneralText(long double Value, int Precision, const TFormatSettings& Settings) {
  if (!std::isfinite(Value)) return SpecialText(Value);
  const TDecimal d = ToDecimal(Value, TRoundMode::Significant, Precision);
  if (d.Digits.empty()) return "0";
  std::string vOut = d.Negative ? "-" : "";
  if (d.Exponent > Precision || d.Exponent < -3) {
    vOut += d.Digits[0];
    if (d.Digits.size() > 1) vOut += Settings.DecimalSeparator + d.Digits.substr(1);
    vOut += 'E' + std::to_string(d.Exponent - 1);
    return vOut;
  }
  if (d.Exponent <= 0) {
    return vOut + '0' + Settings.DecimalSeparator + std::string(-d.Exponent, '0') + d.Digits;
  }
  const size_t vInt = static_cast<size_t>(d.Exponent);
  if (d.Digits.size() <= vInt) return vOut + d.Digits + std::string(vInt - d.Digits.size(), '0');
  return vOut + d.Digits.substr(0, vInt) + Settings.DecimalSeparator + d.Digits.substr(vInt);
}

// ---- FormatFloat ----

// One section of a pattern, split into items in pattern order.
struct TPatternItem {
  enum TKind { IntDigit, FracDigit, Point, Exponent, Literal } Kind;
  char Placeholder = 0;  // '0' or '#'
  std::string Text;      // literal text, or the exponent's letter and sign
  int ExpDigits = 0;
};

struct TSection {
  std::vector<TPatternItem> Items;
  int IntCount = 0, FracCount = 0;
  int MinInt = 0, MinFrac = 0;  // digits the '0' placeholders force
  bool Thousands = false, Scientific = false;
};

// Splits the pattern at ';' outside quotes.
std::vector<std::string> SplitSections(const std::string& F) {
  std::vector<std::string> vSections(1);
  char vQuote = 0;
  for (char c : F) {
    if (vQuote != 0) {
      if (c == vQuote) vQuote = 0;
    } else if (c == '\'' || c == '"') {
      vQuote = c;
    } else if (c == ';') {
      vSections.emplace_back();
      continue;
    }
    vSections.back() += c;
  }
  return vSections;
}

TSection ScanSection(const std::string& F) {
  TSection s;
  bool vAfterPoint = false;
  int vFirstZero = -1;
  for (size_t i = 0; i < F.size(); ++i) {
    const char c = F[i];
    if (c == '0' || c == '#') {
      if (vAfterPoint) {
        s.Items.push_back({TPatternItem::FracDigit, c, {}, 0});
        ++s.FracCount;
        if (c == '0') s.MinFrac = s.FracCount;
      } else {
        s.Items.push_back({TPatternItem::IntDigit, c, {}, 0});
        if (c == '0' && vFirstZero < 0) vFirstZero = s.IntCount;
        ++s.IntCount;
      }
    } else if (c == '.') {
      if (!vAfterPoint) s.Items.push_back({TPatternItem::Point, 0, {}, 0});
      vAfterPoint = true;
    } else if (c == ',') {
      s.Thousands = true;
    } else if ((c == 'E' || c == 'e') && i + 1 < F.size() && (F[i + 1] == '+' || F[i + 1] == '-')) {
      TPatternItem vExp{TPatternItem::Exponent, 0, F.substr(i, 2), 0};
      i += 2;
      while (i < F.size() && F[i] == '0') ++vExp.ExpDigits, ++i;
      --i;
      s.Items.push_back(vExp);
      s.Scientific = true;
    } else if (c == '\'' || c == '"') {
      const size_t vEnd = F.find(c, i + 1);
      const size_t vStop = vEnd == std::string::npos ? F.size() : vEnd;
      s.Items.push_back({TPatternItem::Literal, 0, F.substr(i + 1, vStop - i - 1), 0});
      i = vStop;
    } else {
      s.Items.push_back({TPatternItem::Literal, 0, std::string(1, c), 0});
    }
  }
  if (vFirstZero >= 0) s.MinInt = s.IntCount - vFirstZero;
  return s;
}

std::string Grouped(const std::string& Digits, char Separator) {
  std::string vOut;
  for (size_t k = 0; k < Digits.size(); ++k) {
    if (k > 0 && (Digits.size() - k) % 3 == 0) vOut += Separator;
    vOut += Digits[k];
  }
  return vOut;
}

// The pieces a section prints: integer digits, fraction digits, exponent.
struct TNumberText {
  std::string Int, Frac;
  int Exponent = 0;
};

TNumberText Layout(const TDecimal& d, const TSection& s) {
  TNumberText t;
  std::string vDigits = d.Digits;
  int vPoint = d.Exponent;  // digits before the decimal point
  if (s.Scientific) {
    t.Exponent = d.Digits.empty() ? 0 : d.Exponent - s.IntCount;
    vPoint = s.IntCount;
  }
  if (vPoint > 0) {
    const size_t n = static_cast<size_t>(vPoint);
    if (vDigits.size() < n) vDigits += std::string(n - vDigits.size(), '0');
    t.Int = vDigits.substr(0, n);
    t.Frac = vDigits.substr(n);
  } else {
    t.Frac = std::string(static_cast<size_t>(-vPoint), '0') + vDigits;
  }
  if (static_cast<int>(t.Int.size()) < s.MinInt) t.Int.insert(0, s.MinInt - t.Int.size(), '0');
  if (static_cast<int>(t.Frac.size()) > s.FracCount) t.Frac.resize(s.FracCount);
  if (static_cast<int>(t.Frac.size()) < s.MinFrac) t.Frac.append(s.MinFrac - t.Frac.size(), '0');
  return t;
}

std::string ExponentText(const TPatternItem& Item, int Exponent) {
  std::string vOut(1, Item.Text[0]);
  if (Exponent < 0) {
    vOut += '-';
  } else if (Item.Text[1] == '+') {
    vOut += '+';
  }
  const std::string vDigits = std::to_string(Exponent < 0 ? -Exponent : Exponent);
  const int vMin = Item.ExpDigits > 4 ? 4 : Item.ExpDigits;
  if (static_cast<int>(vDigits.size()) < vMin) vOut += std::string(vMin - vDigits.size(), '0');
  return vOut + vDigits;
}

// Writes the section's items, the integer digits right-aligned on the integer
// placeholders (the first one takes any surplus), the fraction left-aligned.
std::string Render(const TSection& s, const TNumberText& t, char Sign,
                   const TFormatSettings& Settings) {
  const std::string vInt = s.Thousands ? Grouped(t.Int, Settings.ThousandSeparator) : t.Int;
  // Map integer digits (not separators) to placeholders.
  std::vector<std::string> vSlots(static_cast<size_t>(s.IntCount));
  {
    int vSlot = s.IntCount - 1;
    std::string vPending;
    for (size_t k = vInt.size(); k-- > 0;) {
      vPending.insert(vPending.begin(), vInt[k]);
      const bool vIsDigit = vInt[k] >= '0' && vInt[k] <= '9';
      if (vIsDigit && vSlot > 0) {
        vSlots[static_cast<size_t>(vSlot--)] = vPending;
        vPending.clear();
      }
    }
    if (!vPending.empty() && s.IntCount > 0) vSlots[0] = vPending + vSlots[0];
  }
  std::string vOut;
  if (Sign != 0) vOut += Sign;
  bool vIntWritten = s.IntCount > 0;
  int vIntIndex = 0, vFracIndex = 0;
  for (const TPatternItem& vItem : s.Items) {
    switch (vItem.Kind) {
      case TPatternItem::IntDigit:
        vOut += vSlots[static_cast<size_t>(vIntIndex++)];
        break;
      case TPatternItem::Point:
        if (!vIntWritten) vOut += vInt, vIntWritten = true;
        if (!t.Frac.empty()) vOut += Settings.DecimalSeparator;
        break;
      case TPatternItem::FracDigit:
        if (vFracIndex < static_cast<int>(t.Frac.size()))
          vOut += t.Frac[static_cast<size_t>(vFracIndex)];
        ++vFracIndex;
        break;
      case TPatternItem::Exponent:
        vOut += ExponentText(vItem, t.Exponent);
        break;
      case TPatternItem::Literal:
        vOut += vItem.Text;
        break;
    }
  }
  return vOut;
}

}  // namespace

std::string FloatToStr(long double Value, const TFormatSettings& Settings) {
  return GeneralText(Value, 15, Settings);
}

std::string FloatToStr(long double Value) { return FloatToStr(Value, FormatSettings()); }

std::string FormatFloat(const std::string& Format, long double Value,
                        const TFormatSettings& Settings) {
  const std::vector<std::string> vSections = SplitSections(Format);
  if (Format.empty() || vSections[0].empty() || !std::isfinite(Value)) {
    return GeneralText(Value, 15, Settings);
  }
  auto SectionFor = [&](size_t Index) -> size_t {
    return Index < vSections.size() && !vSections[Index].empty() ? Index : 0;
  };
  size_t vIndex = SectionFor(Value > 0 ? 0 : (Value < 0 ? 1 : 2));
  TSection s = ScanSection(vSections[vIndex]);
  auto Round = [&] {
    return s.Scientific ? ToDecimal(Value, TRoundMode::Significant, s.IntCount + s.FracCount)
                        : ToDecimal(Value, TRoundMode::Decimals, s.FracCount);
  };
  TDecimal d = Round();
  if (!s.Scientific && d.Exponent >= 18) return GeneralText(Value, 15, Settings);
  if (d.Digits.empty() && SectionFor(2) != vIndex) {
    vIndex = SectionFor(2);
    s = ScanSection(vSections[vIndex]);
    d = Round();
  }
  // The negative section carries its own sign; a value that rounds to zero has none.
  const char vSign = d.Negative && vIndex == 0 && !d.Digits.empty() ? '-' : 0;
  return Render(s, Layout(d, s), vSign, Settings);
}

std::string FormatFloat(const std::string& Format, long double Value) {
  return FormatFloat(Format, Value, FormatSettings());
}

}  // namespace quenarde

// ---- Text to numbers and dates ----------------------------------------------

namespace quenarde {

namespace {

// Whether an out-of-range number text (as built below) is too small rather
// than too large: a negative written exponent, or no non-zero integer digit.
bool Underflows(const std::string& Text) {
  const size_t vE = Text.find('e');
  if (vE != std::string::npos) return Text.compare(vE + 1, 1, "-") == 0;
  const size_t vPoint = Text.find('.');
  return Text.substr(0, vPoint).find_first_of("123456789") == std::string::npos;
}

// Delphi's TextToFloat: blanks around, sign, digits with the decimal
// separator, optional exponent; no thousands separators.
bool ParseFloat(const std::string& S, char DecimalSeparator, long double& Value) {
  size_t i = 0, n = S.size();
  while (i < n && S[i] == ' ') ++i;
  while (n > i && S[n - 1] == ' ') --n;
  std::string vText;
  if (i < n && (S[i] == '+' || S[i] == '-')) {
    if (S[i] == '-') vText += '-';
    ++i;
  }
  bool vDigits = false, vPoint = false;
  for (; i < n; ++i) {
    const char c = S[i];
    if (c >= '0' && c <= '9') {
      vText += c, vDigits = true;
    } else if (c == DecimalSeparator && !vPoint) {
      vText += '.', vPoint = true;
    } else {
      break;
    }
  }
  if (!vDigits) return false;
  if (i < n && (S[i] == 'e' || S[i] == 'E')) {
    vText += 'e';
    ++i;
    if (i < n && (S[i] == '+' || S[i] == '-')) vText += S[i++];
    if (i >= n || S[i] < '0' || S[i] > '9') return false;
    while (i < n && S[i] >= '0' && S[i] <= '9') vText += S[i++];
  }
  if (i != n) return false;
  long double v = 0;
  const char* vEnd = vText.data() + vText.size();
  const auto vRes = std::from_chars(vText.data(), vEnd, v);
  if (vRes.ptr != vEnd) return false;
  if (vRes.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is not a valid number.
    if (!Underflows(vText)) return false;
    v = 0;
  } else if (vRes.ec != std::errc()) {
    return false;
  }
  Value = v;
  return true;
}

// A cursor over date/time text, as Delphi's ScanDate/ScanTime walk it.
struct TScanner {
  const std::string& S;
  size_t Pos = 0;

  void Blanks() {
    while (Pos < S.size() && S[Pos] == ' ') ++Pos;
  }
  bool Char(char c) {
    Blanks();
    if (Pos < S.size() && S[Pos] == c) return ++Pos, true;
    return false;
  }
  bool Text(const std::string& T) {
    Blanks();
    if (T.empty() || S.size() - Pos < T.size()) return false;
    for (size_t k = 0; k < T.size(); ++k) {
      if (Up(S[Pos + k]) != Up(T[k])) return false;
    }
    Pos += T.size();
    return true;
  }
  // Up to four digits; Digits tells how many were read.
  bool Number(int& Value, int& Digits) {
    Blanks();
    Value = 0, Digits = 0;
    while (Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9' && Digits < 4) {
      Value = Value * 10 + (S[Pos++] - '0');
      ++Digits;
    }
    return Digits > 0;
  }
  bool AtEnd() {
    Blanks();
    return Pos >= S.size();
  }
};

enum class TDateOrder { DMY, MDY, YMD };

TDateOrder DateOrderOf(const std::string& ShortDateFormat) {
  for (char c : ShortDateFormat) {
    switch (Up(c)) {
      case 'D':
        return TDateOrder::DMY;
      case 'M':
        return TDateOrder::MDY;
      case 'Y':
        return TDateOrder::YMD;
      default:
        break;
    }
  }
  return TDateOrder::DMY;
}

int ExpandYear(int Year, const TFormatSettings& Settings) {
  const int vWindowStart = YearOf(Now()) - Settings.TwoDigitYearCenturyWindow;
  Year += vWindowStart / 100 * 100;
  if (Settings.TwoDigitYearCenturyWindow > 0 && Year < vWindowStart) Year += 100;
  return Year;
}

bool ScanDate(TScanner& c, const TFormatSettings& Settings, TDateTime& Value) {
  int n1, n2, n3, l1, l2, l3;
  if (!c.Number(n1, l1) || !c.Char(Settings.DateSeparator) || !c.Number(n2, l2)) return false;
  const TDateOrder vOrder = DateOrderOf(Settings.ShortDateFormat);
  int y, m, d, vYearDigits;
  if (c.Char(Settings.DateSeparator)) {
    if (!c.Number(n3, l3)) return false;
    switch (vOrder) {
      case TDateOrder::DMY:
        d = n1, m = n2, y = n3, vYearDigits = l3;
        break;
      case TDateOrder::MDY:
        m = n1, d = n2, y = n3, vYearDigits = l3;
        break;
      default:
        y = n1, m = n2, d = n3, vYearDigits = l1;
    }
    if (vYearDigits <= 2) y = ExpandYear(y, Settings);
  } else {
    y = YearOf(Now());
    if (vOrder == TDateOrder::DMY) {
      d = n1, m = n2;
    } else {
      m = n1, d = n2;
    }
  }
  return TryEncodeDate(y, m, d, Value);
}

bool ScanTime(TScanner& c, const TFormatSettings& Settings, TDateTime& Value) {
  int h, n = 0, s = 0, z = 0, l;
  if (!c.Number(h, l)) return false;
  if (c.Char(Settings.TimeSeparator)) {
    if (!c.Number(n, l)) return false;
    if (c.Char(Settings.TimeSeparator)) {
      if (!c.Number(s, l)) return false;
      if (c.Char(Settings.DecimalSeparator) && !c.Number(z, l)) return false;
    }
  }
  int vBase = -1;
  if (c.Text(Settings.TimeAMString) || c.Text("AM")) {
    vBase = 0;
  } else if (c.Text(Settings.TimePMString) || c.Text("PM")) {
    vBase = 12;
  }
  if (vBase >= 0) {
    if (h == 0 || h > 12) return false;
    h = (h == 12 ? 0 : h) + vBase;
  }
  return TryEncodeTime(h, n, s, z, Value);
}

}  // namespace

bool TryStrToFloat(const std::string& S, long double& Value, const TFormatSettings& Settings) {
  return ParseFloat(S, Settings.DecimalSeparator, Value);
}

bool TryStrToFloat(const std::string& S, long double& Value) {
  return TryStrToFloat(S, Value, FormatSettings());
}

bool TryStrToFloat(const std::string& S, double& Value) {
  long double v;
  if (!TryStrToFloat(S, v)) return false;
  const double vDouble = static_cast<double>(v);
  if (!std::isfinite(vDouble)) return false;
  Value = vDouble;
  return true;
}

double StrToFloat(const std::string& S, const TFormatSettings& Settings) {
  long double v;
  if (!TryStrToFloat(S, v, Settings) || !std::isfinite(static_cast<double>(v))) {
    throw EConvertError(Quoted(S) + " is not a valid floating point value");
  }
  return static_cast<double>(v);
}

double StrToFloat(const std::string& S) { return StrToFloat(S, FormatSettings()); }

double StrToFloatDef(const std::string& S, double Default) {
  double v;
  return TryStrToFloat(S, v) ? v : Default;
}

bool TryStrToDate(const std::string& S, TDateTime& Value, const TFormatSettings& Settings) {
  TScanner c{S};
  TDateTime v;
  if (!ScanDate(c, Settings, v) || !c.AtEnd()) return false;
  Value = v;
  return true;
}

bool TryStrToTime(const std::string& S, TDateTime& Value, const TFormatSettings& Settings) {
  TScanner c{S};
  TDateTime v;
  if (!ScanTime(c, Settings, v) || !c.AtEnd()) return false;
  Value = v;
  return true;
}

bool TryStrToDateTime(const std::string& S, TDateTime& Value, const TFormatSettings& Settings) {
  TScanner c{S};
  TDateTime vDate, vTime;
  if (ScanDate(c, Settings, vDate) && (c.AtEnd() || (ScanTime(c, Settings, vTime) && c.AtEnd()))) {
    Value = TDateTime(vDate.Value >= 0 ? vDate.Value + vTime.Value : vDate.Value - vTime.Value);
    return true;
  }
  return TryStrToTime(S, Value, Settings);
}

bool TryStrToDate(const std::string& S, TDateTime& Value) {
  return TryStrToDate(S, Value, FormatSettings());
}
bool TryStrToTime(const std::string& S, TDateTime& Value) {
  return TryStrToTime(S, Value, FormatSettings());
}
bool TryStrToDateTime(const std::string& S, TDateTime& Value) {
  return TryStrToDateTime(S, Value, FormatSettings());
}

TDateTime StrToDate(const std::string& S) {
  TDateTime v;
  if (!TryStrToDate(S, v)) throw EConvertError(Quoted(S) + " is not a valid date");
  return v;
}

TDateTime StrToTime(const std::string& S) {
  TDateTime v;
  if (!TryStrToTime(S, v)) throw EConvertError(Quoted(S) + " is not a valid time");
  return v;
}

TDateTime StrToDateTime(const std::string& S) {
  TDateTime v;
  if (!TryStrToDateTime(S, v)) throw EConvertError(Quoted(S) + " is not a valid date and time");
  return v;
}

}  // namespace quenarde
