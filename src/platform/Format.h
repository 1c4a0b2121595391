#pragma once

#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/FormatSettings.h>

#include <string>

namespace quenarde {

// Delphi-compatible conversions between numbers/dates and text. The forms
// without a settings argument use the process-wide FormatSettings(). All are
// thread-safe as long as the settings are not changed meanwhile.
// The non-Try conversions from text raise EConvertError with Delphi's
// messages ("'abc' is not a valid integer value", "'x' is not a valid floating
// point value", "'x' is not a valid date", "'x' is not a valid time",
// "'x' is not a valid date and time").

// FormatDateTime: format letters ignore case. d dd ddd dddd (day, names),
// ddddd/dddddd (short/long date format), m mm mmm mmmm (month, names; m/mm
// right after an hour token means minutes), n nn, s ss, z zzz, h hh, yy (two
// digits), yyy/yyyy (four), t/tt (short/long time format), c (short date +
// long time when the time is not zero), am/pm, a/p, ampm; '/' and ':' print
// the settings' separators; text between '...' or "..." is literal.
std::string FormatDateTime(const std::string& Format, TDateTime Value);
std::string FormatDateTime(const std::string& Format, TDateTime Value,
                           const TFormatSettings& Settings);
std::string DateToStr(TDateTime Value);
std::string TimeToStr(TDateTime Value);
std::string DateTimeToStr(TDateTime Value);  // date, then the time unless it is 00:00:00

// General format, 15 significant digits, no trailing zeros; exponent form
// ("1,5E20", "1E-6") beyond 15 integer digits or below 1E-5. "NAN", "INF",
// "-INF" for the special values.
std::string FloatToStr(long double Value);
std::string FloatToStr(long double Value, const TFormatSettings& Settings);
// Delphi pattern formatting: '0' digit, '#' optional digit, '.' decimal point,
// ',' thousands, "E+00"/"E-00"/"e+00" exponent, ';' sections (positive;
// negative; zero), quoted literal text. The value is expanded to 18
// significant digits, then rounded at the last pattern digit, ties away from
// zero.
std::string FormatFloat(const std::string& Format, long double Value);
std::string FormatFloat(const std::string& Format, long double Value,
                        const TFormatSettings& Settings);

std::string IntToStr(long long Value);
std::string IntToHex(unsigned long long Value, int Digits);  // upper case, at least Digits wide

// Integers as Delphi's Val: leading blanks, sign, decimal or hexadecimal
// ("$1F", "0x1F"); nothing after the digits; range-checked.
int StrToInt(const std::string& S);
bool TryStrToInt(const std::string& S, int& Value);
int StrToIntDef(const std::string& S, int Default);
long long StrToInt64(const std::string& S);
bool TryStrToInt64(const std::string& S, long long& Value);
long long StrToInt64Def(const std::string& S, long long Default);

// Floats: leading/trailing blanks, sign, digits with the settings' decimal
// separator (no thousands separators), optional exponent.
double StrToFloat(const std::string& S);
double StrToFloat(const std::string& S, const TFormatSettings& Settings);
bool TryStrToFloat(const std::string& S, double& Value);
bool TryStrToFloat(const std::string& S, long double& Value);
bool TryStrToFloat(const std::string& S, long double& Value, const TFormatSettings& Settings);
double StrToFloatDef(const std::string& S, double Default);

// Dates follow the order of ShortDateFormat (d/m/y here) with the date
// separator; the year may have two digits (century window) or be missing
// (current year). Times are h[:n[:s[.z]]] with an optional AM/PM.
TDateTime StrToDate(const std::string& S);
bool TryStrToDate(const std::string& S, TDateTime& Value);
TDateTime StrToTime(const std::string& S);
bool TryStrToTime(const std::string& S, TDateTime& Value);
TDateTime StrToDateTime(const std::string& S);
bool TryStrToDateTime(const std::string& S, TDateTime& Value);
bool TryStrToDate(const std::string& S, TDateTime& Value, const TFormatSettings& Settings);
bool TryStrToTime(const std::string& S, TDateTime& Value, const TFormatSettings& Settings);
bool TryStrToDateTime(const std::string& S, TDateTime& Value, const TFormatSettings& Settings);

}  // namespace quenarde
