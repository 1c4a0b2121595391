/*
 * Turns integers and dates into text and parses integers from text by Delphi's rules. All integer
 * parsing goes through one range-checked ParseInteger; the Try, throwing and default-returning
 * variants wrap it with int or 64-bit limits. Date formatting splits the value once into
 * TDateParts. TDateFormatter then walks the format string token by token, appending to one output
 * buffer. Tokens that stand for whole formats from the settings (t, c, ddddd) re-enter the same
 * walk one level deeper. Routines without a settings argument read the process-wide
 * FormatSettings().
 */
#include <quenarde/platform/Format.h>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Text.h>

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
  // Nothing left after blanks, sign and prefix, as in "", "-" or "$", is not a number.
  if (i >= S.size()) return false;
  unsigned long long vMagnitude = 0;
  // Largest magnitude allowed for the sign. Min + 1 is negated before adding 1 back, so negating
  // LLONG_MIN never overflows. For INT_MIN this gives 2147483647 + 1 = 2147483648.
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
    // Rejects before multiplying when magnitude * base + d would pass the limit. With Max =
    // 2147483647 and base 10, magnitude 214748364 accepts d = 7, since (2147483647 - 7) / 10 =
    // 214748364. It rejects d = 8, since the quotient is 214748363.
    if (vMagnitude > (vLimit - d) / vBase) return false;
    vMagnitude = vMagnitude * vBase + d;
  }
  // The negation is done in unsigned arithmetic, so the magnitude 2^63 allowed for LLONG_MIN comes
  // back as LLONG_MIN without a signed negate overflowing.
  Value = vNegative ? static_cast<long long>(0 - vMagnitude) : static_cast<long long>(vMagnitude);
  return true;
}

// ---- FormatDateTime -------------------------------------------------------

struct TDateParts {
  int Year, Month, Day, Hour, Min, Sec, MSec, WeekDay;
  // True when any of hour, minute, second or millisecond is non-zero; the 'c' token appends the
  // long time only then.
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
  // Zero-pads to at least MinDigits and never truncates: Number(7, 2) is "07" and Number(123, 1)
  // is "123".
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
    // Last letter token seen, upper-cased. Punctuation does not reset it, so in "hh:mm" the ':'
    // keeps 'H' and mm becomes minutes, while in "h d m" the 'D' makes m a month.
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
      // Counts repeats of the exact starter character, case-sensitive, so "Dd" is two one-letter
      // day tokens rather than one "dd".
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
          // 12-hour conversion: 0 becomes 12, 13 becomes 1 and 12 stays 12. The marker itself is
          // printed when the walk reaches it.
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
          // i - 1 points back at the 'a' so the marker is matched from its start; the returned
          // position skips what was consumed.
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
  // Depth cap: the top call runs at level 0 and nested formats at levels 1 and 2. At level 2 a
  // nested token expands to nothing, so settings formats that refer to each other cannot loop.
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
    // AM/PM and A/P copy letters from the format itself, keeping their case: at 15h "am/pm" prints
    // "pm" and "A/P" prints "P".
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
  // The width is clamped to 0..16 and wider values are not cut: IntToHex(255, 4) is "00FF" and
  // IntToHex(255, 1) is "FF".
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
  // An empty format means "c": the short date, then the long time unless the time is zero.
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
