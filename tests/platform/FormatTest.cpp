/*
 * Pins the text conversions to exact strings under the pt-BR defaults: a comma as decimal
 * separator, a point for thousands, day/month/year dates and Portuguese day and month names.
 * FormatDateTime, FloatToStr and FormatFloat turn values into text, and the StrTo functions parse
 * text back. Try variants return false and leave the output unchanged, Def variants return the
 * fallback, and plain variants raise EConvertError with the input quoted in the message.
 */
#include <quenarde/platform/Format.h>

#include <quenarde/platform/Exceptions.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quenarde {
namespace {

// Each test starts from the pt-BR defaults and a clock fixed in 2026.
class FormatTest : public testing::Test {
 protected:
  void SetUp() override {
    FormatSettings() = DefaultFormatSettings();
    // This is the same moment as the patterns test uses, 2026-12-11 09:05:07.045, so a date given
    // without a year is parsed into 2026.
    SetClock([] { return EncodeDateTime(2026, 12, 11, 9, 5, 7, 45); });
  }
  void TearDown() override {
    // Restoring here keeps separator changes made inside a test from reaching later tests.
    FormatSettings() = DefaultFormatSettings();
    SetClock(nullptr);
  }
};

struct TTextCase {
  const char* Format;
  const char* Expected;
};

TEST_F(FormatTest, FormatDateTimePatterns) {
  const TDateTime v = EncodeDateTime(2026, 12, 11, 9, 5, 7, 45);
  // Letters match without regard to case. "mm" right after an hour means minutes, otherwise the
  // month. "yyy" prints four digits. "z" gives unpadded milliseconds and "zzz" padded ones.
  // "ddddd" is the short date, and "c" adds the long time. "am/pm" and "A/P" keep their written
  // case. Unknown letters pass through unchanged.
  const TTextCase vCases[] = {
      {"yyyymmdd", "20261211"},
      {"yyyy-mm-dd hh:nn:ss", "2026-12-11 09:05:07"},
      {"dd.mm.yyyy hh:mm:ss", "11.12.2026 09:05:07"},  // mm after hh: minutes
      {"dd.mm.yyy hh:m:ss", "11.12.2026 09:5:07"},     // yyy: four digits
      {"dd.mm.yyyy", "11.12.2026"},
      {"hh:mm", "09:05"},
      {"HH:NN:SS", "09:05:07"},
      {"yyyy-mm-dd hh:mm:ss.zzz", "2026-12-11 09:05:07.045"},
      {"DD/MM/YYYY", "11/12/2026"},
      {"d/m/yy h:n:s z", "11/12/26 9:5:7 45"},
      {"hh 'h' mm", "09 h 05"},  // quoted text keeps the hour context
      {"nn mm", "05 12"},        // after minutes, m is the month again
      {"mm/dd hh", "12/11 09"},
      {"'dd/mm' \"yyyy\"", "dd/mm yyyy"},
      {"ddd dddd", "sex sexta-feira"},
      {"mmm mmmm", "dez dezembro"},
      {"ddddd", "11/12/2026"},
      {"c", "11/12/2026 09:05:07"},
      {"hh:nn am/pm", "09:05 am"},
      {"h:nn A/P", "9:05 A"},
      {"x-q", "x-q"},
  };
  for (const auto& c : vCases) {
    EXPECT_EQ(FormatDateTime(c.Format, v), c.Expected) << c.Format;
  }
}

TEST_F(FormatTest, FormatDateTimeAfternoonAndMidnightRounding) {
  const TDateTime vPm = EncodeDateTime(2024, 3, 3, 15, 0, 0, 0);
  // An am/pm marker switches to a 12-hour clock, so 15:00 prints as 3; without it the hour stays
  // 15.
  EXPECT_EQ(FormatDateTime("h:nn am/pm ddd", vPm), "3:00 pm dom");
  EXPECT_EQ(FormatDateTime("HH:NN", vPm), "15:00");
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 3)), "03/03/2024");  // no time part
  // 0.4 ms before midnight prints as the next day.
  const TDateTime vLate(EncodeDate(2024, 12, 31).Value + 1.0 - 0.4 / MSecsPerDay);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:mm:ss.zzz", vLate), "2025-01-01 00:00:00.000");
  // Serial 0 prints as 1899-12-30 at midnight.
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:mm:ss", TDateTime(0)), "30.12.1899 00:00:00");
}

TEST_F(FormatTest, FormatDateTimeUsesTheSettingsSeparators) {
  FormatSettings().DateSeparator = '-';
  FormatSettings().TimeSeparator = '.';
  const TDateTime v = EncodeDateTime(2026, 12, 11, 9, 5, 7, 45);
  // In a pattern, "/" becomes DateSeparator and ":" becomes TimeSeparator. A quoted slash or a
  // literal "." is kept as written.
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", v), "11-12-2026 09.05");
  EXPECT_EQ(FormatDateTime("dd'/'mm", v), "11/12");
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy", v), "11.12.2026");
}

struct TFloatCase {
  long double Value;
  const char* Expected;
};

TEST_F(FormatTest, FloatToStrGeneralFormat) {
  // Output uses 15 significant digits. Exponent form is used from 1E15 upward and below 1E-4: 1E-5
  // gives "1E-5", while 1E-4 gives "0,0001". Trailing zeros are dropped, and the exponent has no
  // "+" and no padding.
  const TFloatCase vCases[] = {
      {0.1 + 0.2, "0,3"},
      {1E15, "1E15"},
      {999999999999999.0, "999999999999999"},
      {1E-5, "1E-5"},
      {1E-4, "0,0001"},
      {123456789012345678.0, "1,23456789012346E17"},
      {1.5E20, "1,5E20"},
      {-2.5, "-2,5"},
      {100.0, "100"},
      {-7.0, "-7"},
      {0.0, "0"},
      {2.675, "2,675"},
      {1.0 / 3.0, "0,333333333333333"},
      {2.0 / 3.0, "0,666666666666667"},
      {1234567.125, "1234567,125"},
      {-1.25E-7, "-1,25E-7"},
      {std::numeric_limits<long double>::infinity(), "INF"},
  };
  for (const auto& c : vCases) {
    EXPECT_EQ(FloatToStr(c.Value), c.Expected) << static_cast<double>(c.Value);
  }
  // NaN and infinity print as "NAN" and "INF".
  EXPECT_EQ(FloatToStr(std::nanl("")), "NAN");
}

struct TPatternCase {
  const char* Format;
  long double Value;
  const char* Expected;
};

TEST_F(FormatTest, FormatFloatPatterns) {
  // Sections separated by ";" cover positive, negative and zero values. "0" is a forced digit and
  // "#" an optional one. A "," anywhere in the integer part turns on grouping, so "0,000" with 5
  // gives "0.005". "E+" always prints the exponent sign, while "E-" prints only a minus. The minus
  // sign goes before any literal prefix.
  const TPatternCase vCases[] = {
      // 18 significant digits first, then ties away from zero: the doubles
      // nearest 2.675 and 1.005 lie just below the tie.
      {"0.00", 2.675, "2,67"},
      {"0.00", 1.005, "1,00"},
      {"0.00", -2.675, "-2,67"},
      {"0.00", 2.665, "2,67"},  // 2.66500000000000004 lies above
      {"0.00", 0.125, "0,13"},  // exact tie: away from zero
      {"0.00", -0.125, "-0,13"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0.00", -0.004, "0,00"},  // rounds to zero: no sign
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"#,##0.00", 0.5, "0,50"},
      {"#,##0", 999.5, "1.000"},
      {"0,000", 5, "0.005"},
      {"0.##", 5, "5"},
      {"0.##", 5.1, "5,1"},
      {"0.###", 1.23456, "1,235"},
      {"#.##", 0.5, ",5"},
      {"#", 0, ""},
      {"00000", 42, "00042"},
      {"000-000", 123456, "123-456"},
      {"0", 123456, "123456"},  // surplus digits go to the first placeholder
      {"########0.00", 2.675, "2,67"},
      {"########0.", 7.5, "8"},
      {"000000000000.00", 1234.565, "000000001234,57"},
      {"R$ #,##0.00", -1234.5, "-R$ 1.234,50"},
      {"0.00 'kg'", 3, "3,00 kg"},
      {"0.00;(0.00)", -3.14159, "(3,14)"},
      {"0.00;(0.00);'zero'", 0.001, "zero"},
      {"0.00;;'zero'", -1, "-1,00"},  // empty negative section: the first, with sign
      {"0.00E+00", 1234.5, "1,23E+03"},
      {"0.00E+00", 0.000123, "1,23E-04"},
      {"0.0E-0", 1234.5, "1,2E3"},
      {"0.00E+00", 0, "0,00E+00"},
      {"", 1.5, "1,5"},
      {"0.00", 1E20, "1E20"},  // too large for the pattern: general format
  };
  for (const auto& c : vCases) {
    EXPECT_EQ(FormatFloat(c.Format, c.Value), c.Expected)
        << c.Format << " " << static_cast<double>(c.Value);
  }
}

TEST_F(FormatTest, FormatFloatUsesTheSettingsSeparators) {
  FormatSettings().DecimalSeparator = '.';
  FormatSettings().ThousandSeparator = ',';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
  EXPECT_EQ(FloatToStr(0.5), "0.5");
}

TEST_F(FormatTest, StrToIntAcceptsDelphiIntegers) {
  // Leading spaces are accepted but trailing ones are not. "$" and "0x" mark hexadecimal.
  const std::pair<const char*, int> vGood[] = {
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+7", 7},
      {"  12", 12},
      {"$1F", 31},
      {"0x1f", 31},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"007", 7},
  };
  for (const auto& [vText, vValue] : vGood) {
    int v = -1;
    EXPECT_TRUE(TryStrToInt(vText, v)) << vText;
    EXPECT_EQ(v, vValue) << vText;
  }
  // Each of these fails and leaves v at -1: an empty or blank string, non-digits, a trailing
  // space, a fraction, 2147483648 (one past the int range), a lone sign or prefix, or an exponent.
  for (const char* vBad : {"", " ", "abc", "12 ", "1.5", "1,5", "2147483648", "-", "$", "1e3"}) {
    int v = -1;
    EXPECT_FALSE(TryStrToInt(vBad, v)) << vBad;
    EXPECT_EQ(v, -1);
    EXPECT_EQ(StrToIntDef(vBad, 9), 9);
  }
  // The 64-bit parser accepts its full range and raises one step beyond it.
  EXPECT_EQ(StrToInt64("9223372036854775807"), 9223372036854775807LL);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), -9223372036854775807LL - 1);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  try {
    StrToInt("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
  }
  EXPECT_EQ(IntToStr(-12), "-12");
  // Hex output is uppercase and zero-padded to the given width.
  EXPECT_EQ(IntToHex(255, 4), "00FF");
}

TEST_F(FormatTest, StrToFloatUsesTheLocaleDecimalSeparator) {
  // Only the locale comma is accepted as decimal separator, and surrounding spaces are allowed.
  // "1E-5000" underflows to 0, while "1E5000" and "1E400" overflow a double and are rejected.
  const std::pair<const char*, double> vGood[] = {
      {"12,5", 12.5}, {" -0,25 ", -0.25}, {"1E3", 1000}, {"1,5e-2", 0.015}, {"+3", 3},
      {",5", 0.5},    {"5,", 5},          {"0", 0},      {"1E-5000", 0},
  };
  for (const auto& [vText, vValue] : vGood) {
    double v = -1;
    EXPECT_TRUE(TryStrToFloat(vText, v)) << vText;
    EXPECT_EQ(v, vValue) << vText;
  }
  for (const char* vBad :
       {"", "abc", "12.5", "1.234,5", "1,2,3", "1E", "E5", "--1", "1 2", "1E5000", "1E400"}) {
    double v = -1;
    EXPECT_FALSE(TryStrToFloat(vBad, v)) << vBad;
    EXPECT_EQ(StrToFloatDef(vBad, 7), 7) << vBad;
  }
  long double vExtended = 0;
  EXPECT_TRUE(TryStrToFloat("0,1", vExtended));
  // The long double overload parses to full extended precision, so the result equals 0.1L and not
  // the double 0.1.
  EXPECT_EQ(vExtended, 0.1L);
  try {
    StrToFloat("12.5");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'12.5' is not a valid floating point value");
  }
  // Round trip of the general format.
  for (double v : {267.5, -0.001, 1.5E20, 123456.789}) {
    EXPECT_EQ(StrToFloat(FloatToStr(v)), v);
  }
}

struct TDateCase {
  const char* Text;
  int Year, Month, Day;
};

TEST_F(FormatTest, StrToDateFollowsTheShortDateOrder) {
  // The order is day/month/year. Two-digit years map into 1976 to 2075: 76 gives 1976 and 75 gives
  // 2075.
  const TDateCase vCases[] = {
      {"11/12/2026", 2026, 12, 11},  {"1/2/2024", 2024, 2, 1},
      {" 29/02/2024 ", 2024, 2, 29}, {"5/6", 2026, 6, 5},  // year missing: current year
      {"1/2/30", 2030, 2, 1},                              // window starts in 1976
      {"1/2/76", 1976, 2, 1},        {"1/2/75", 2075, 2, 1},
      {"1/2/99", 1999, 2, 1},        {"1/2/0030", 30, 2, 1},  // four digits are taken as written
  };
  for (const auto& c : vCases) {
    TDateTime v;
    ASSERT_TRUE(TryStrToDate(c.Text, v)) << c.Text;
    EXPECT_EQ(v, EncodeDate(c.Year, c.Month, c.Day)) << c.Text;
  }
  // An impossible day, a "-" separator, a trailing time, month 13, a missing part and day 0 are
  // all rejected, and v keeps its sentinel 5.
  for (const char* vBad : {"", "abc", "31/02/2024", "11-12-2026", "11/12/2026 10:00", "11/13/2026",
                           "11/", "0/1/2024"}) {
    TDateTime v(5);
    EXPECT_FALSE(TryStrToDate(vBad, v)) << vBad;
    EXPECT_EQ(v.Value, 5);
  }
  try {
    StrToDate("31/02/2024");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'31/02/2024' is not a valid date");
  }
}

TEST_F(FormatTest, StrToTimeAndStrToDateTime) {
  // The hour alone is enough, and milliseconds follow the decimal comma. AM/PM is matched without
  // regard to case, 12 AM is midnight, and 13 with PM is rejected.
  EXPECT_EQ(StrToTime("10:05"), EncodeTime(10, 5, 0, 0));
  EXPECT_EQ(StrToTime(" 10:05:30 "), EncodeTime(10, 5, 30, 0));
  EXPECT_EQ(StrToTime("10:05:30,250"), EncodeTime(10, 5, 30, 250));
  EXPECT_EQ(StrToTime("7"), EncodeTime(7, 0, 0, 0));
  EXPECT_EQ(StrToTime("12:00 AM"), EncodeTime(0, 0, 0, 0));
  EXPECT_EQ(StrToTime("1:30 pm"), EncodeTime(13, 30, 0, 0));
  for (const char* vBad : {"", "25:00", "10:60", "10:", "abc", "10:05 xx", "13:00 PM"}) {
    TDateTime v;
    EXPECT_FALSE(TryStrToTime(vBad, v)) << vBad;
  }
  try {
    StrToTime("25:00");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'25:00' is not a valid time");
  }

  // A date alone gives no time part, and a time alone gives date serial 0. The date-and-time case
  // reproduces the -1.25 from the date tests.
  EXPECT_EQ(StrToDateTime("11/12/2026 09:05:07"), EncodeDateTime(2026, 12, 11, 9, 5, 7, 0));
  EXPECT_EQ(StrToDateTime("11/12/2026"), EncodeDate(2026, 12, 11));
  EXPECT_EQ(StrToDateTime("09:05"), EncodeTime(9, 5, 0, 0));
  EXPECT_EQ(StrToDateTime("29/12/1899 06:00"), TDateTime(-1.25));
  try {
    StrToDateTime("11/12/2026 xx");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'11/12/2026 xx' is not a valid date and time");
  }
  // What FormatDateTime writes, StrToDateTime reads back.
  const TDateTime v = EncodeDateTime(2024, 2, 29, 23, 59, 58, 0);
  EXPECT_EQ(StrToDateTime(DateTimeToStr(v)), v);
}

}  // namespace
}  // namespace quenarde
