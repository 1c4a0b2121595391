// Delphi-style number formatting (FloatToStr, FormatFloat); the rest of
// platform/Format.h is in Format.cpp and Format.Parse.cpp.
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

// ---- Numbers ---------------------------------------------------------------

namespace quenarde {

namespace {

// A decimal expansion: Value = 0.Digits × 10^Exponent; Digits has no trailing
// zeros and is empty for zero (Delphi's TFloatRec).
struct TDecimal {
  // Negative comes from the sign bit, but a value or result that is zero returns a default record,
  // so -0.0 and anything that rounds to zero read as non-negative.
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};

// Significant keeps Count digits in all; Decimals keeps Count digits after the decimal point, so
// how many digits survive depends on the exponent.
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
  // Drops the point and adds one to the exponent to reach the 0.ddd form, so 1234.5 becomes digits
  // "123450000000000000" with exponent 4.
  std::string vDigits = vText.substr(0, 1) + vText.substr(2, vE - 2);
  int vExp = std::atoi(vText.c_str() + vE + 1) + 1;

  // For 1234.5 in Decimals mode with Count 0, vKeep is 4+0 = 4; digit '5' at that index rounds
  // "1234" up to "1235", ties going away from zero.
  const long long vKeep =
      Mode == TRoundMode::Significant ? Count : static_cast<long long>(vExp) + Count;
  if (vKeep < static_cast<long long>(vDigits.size())) {
    // A negative keep means even the first digit lies past the wanted place, so the value rounds
    // to zero; at exactly 0 the first digit still decides, so 0.006 to 2 decimals (exponent -2)
    // becomes "1" with exponent -1, that is 0.01.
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
    // The printed exponent is one less than d.Exponent because it belongs to the d.ddd form, not
    // 0.ddd.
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
  // Number of '0' characters that follow the exponent letter and sign.
  int ExpDigits = 0;
};

struct TSection {
  std::vector<TPatternItem> Items;
  int IntCount = 0, FracCount = 0;
  // For "#,##0" MinInt is 1; for "0.0#0#" MinFrac is 3, the place of the last fraction '0'.
  int MinInt = 0, MinFrac = 0;  // digits the '0' placeholders force
  bool Thousands = false, Scientific = false;
};

// Splits the pattern at ';' outside quotes.
std::vector<std::string> SplitSections(const std::string& F) {
  // Starts with one section, so a pattern without ';' yields exactly one; quote characters stay in
  // the text so ScanSection can still see the literals.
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

// Turns one section into items and counts; ',' prints nothing and only switches grouping on, and a
// second '.' is dropped while the digits after it still count as fraction.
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
      // Steps back one because the for loop advances i again.
      --i;
      s.Items.push_back(vExp);
      s.Scientific = true;
    } else if (c == '\'' || c == '"') {
      const size_t vEnd = F.find(c, i + 1);
      // An unclosed quote takes the rest of the section as literal text.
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

// Puts a separator wherever the digits still to come are a multiple of three, so "1234567" becomes
// "1,234,567".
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
    // A value below one gets leading zeros in the fraction, so digits "5" with exponent -1 give
    // Frac "05".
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
  // A letter with sign '-' shows only negative signs, '+' always shows one; at most four digits
  // are forced, so "E+00" with 3 gives "E+03".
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
    // Walks the integer text from the right, giving one digit to each placeholder from the last
    // one down; a separator joins the digit to its left, and slot 0 takes whatever remains, so
    // "1,234" on "#,##0" fills the slots "1,", "2", "3", "4".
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
  // With no integer placeholders the whole integer text goes out at the point, so ".00" with 12.5
  // prints "12.50".
  bool vIntWritten = s.IntCount > 0;
  int vIntIndex = 0, vFracIndex = 0;
  for (const TPatternItem& vItem : s.Items) {
    switch (vItem.Kind) {
      case TPatternItem::IntDigit:
        vOut += vSlots[static_cast<size_t>(vIntIndex++)];
        break;
      case TPatternItem::Point:
        if (!vIntWritten) vOut += vInt, vIntWritten = true;
        // No separator when nothing follows, so "0.##" with 3 prints "3".
        if (!t.Frac.empty()) vOut += Settings.DecimalSeparator;
        break;
      case TPatternItem::FracDigit:
        // Placeholders past the fraction text print nothing; the '0' ones were already filled by
        // Layout.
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
  // An empty pattern, an empty first section or a non-finite value falls back to the 15-digit
  // general form.
  if (Format.empty() || vSections[0].empty() || !std::isfinite(Value)) {
    return GeneralText(Value, 15, Settings);
  }
  auto SectionFor = [&](size_t Index) -> size_t {
    return Index < vSections.size() && !vSections[Index].empty() ? Index : 0;
  };
  // Section 0 serves positive values, 1 negative and 2 zero, and a missing or empty section falls
  // back to 0.
  size_t vIndex = SectionFor(Value > 0 ? 0 : (Value < 0 ? 1 : 2));
  TSection s = ScanSection(vSections[vIndex]);
  auto Round = [&] {
    return s.Scientific ? ToDecimal(Value, TRoundMode::Significant, s.IntCount + s.FracCount)
                        : ToDecimal(Value, TRoundMode::Decimals, s.FracCount);
  };
  TDecimal d = Round();
  // Eighteen or more integer digits fall back to the general form.
  if (!s.Scientific && d.Exponent >= 18) return GeneralText(Value, 15, Settings);
  // A value that rounds to zero is done again with the zero section, so 0.01 with
  // "0.0;-0.0;'zero'" prints "zero".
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
