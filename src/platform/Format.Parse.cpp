// Delphi-style text to numbers and dates (StrToFloat, StrToDate, ...); the
// rest of platform/Format.h is in Format.cpp and Format.Numbers.cpp.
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

// ---- Text to numbers and dates ----------------------------------------------

namespace quenarde {

namespace {

// Quoted wraps the text in single quotes for error messages; Up uppercases ASCII letters only.
std::string Quoted(const std::string& S) { return "'" + S + "'"; }
char Up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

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
    // An exponent letter must be followed by at least one digit, so "1e" and "1e+" fail.
    if (i >= n || S[i] < '0' || S[i] > '9') return false;
    while (i < n && S[i] >= '0' && S[i] <= '9') vText += S[i++];
  }
  // Any text left over, such as a thousands separator or a second decimal separator, makes the
  // whole text invalid.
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
  // Holds a reference, so the scanner must not outlive the text; every reader skips spaces first,
  // so "1 / 2 / 2024" scans like "1/2/2024".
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
    // An empty T never matches, so an empty AM or PM string in the settings falls back to the
    // literal "AM" or "PM".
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
    // The four-digit cap leaves a fifth digit unread, so the next separator or end check fails.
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

// The first D, M or Y letter decides: "dd/mm/yyyy" gives DMY, "yyyy-mm-dd" YMD, and a format
// without these letters DMY.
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

// Puts a two-digit year in the century window ending at the current year; with the year 2030 and a
// window of 50 the start is 1980, so 85 gives 1985 and 25 gives 1925+100 = 2025; a window of 0
// only adds the current century.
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
  // With a third number the order decides the fields; only a year written with one or two digits
  // is expanded, so "0025" stays year 25.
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
    // Two numbers are day and month in DMY order, otherwise month and day, in the current year.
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
      // Milliseconds are read as a plain number of up to four digits, so ".5" gives 5 ms.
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
    // With an AM or PM suffix the hour must be 1..12; 12 AM becomes 0 and 12 PM stays 12.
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
  // Values that fit long double but overflow double are rejected.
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

// Uses the global format settings; any failure returns Default.
double StrToFloatDef(const std::string& S, double Default) {
  double v;
  return TryStrToFloat(S, v) ? v : Default;
}

bool TryStrToDate(const std::string& S, TDateTime& Value, const TFormatSettings& Settings) {
  TScanner c{S};
  TDateTime v;
  // Trailing text makes the parse fail, and Value is changed only on success.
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
    // A date alone leaves vTime at 0; for dates before the epoch the time is subtracted, so day -1
    // with 06:00 gives -1.25.
    Value = TDateTime(vDate.Value >= 0 ? vDate.Value + vTime.Value : vDate.Value - vTime.Value);
    return true;
  }
  // Text that is not a date, such as "14:30" with a different date separator, is tried as a time
  // alone.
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
  // These three use the global format settings and raise EConvertError naming the quoted text.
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
