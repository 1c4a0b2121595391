#pragma once

#include <compare>
#include <functional>

namespace quenarde {

// A point in time as a day count from 1899-12-30, the time of day as the
// fraction (Delphi's TDateTime). 0 stands for "unset". Before 1899-12-30 the
// integer part is the day and the fraction's absolute value the time, so
// -1.25 is 1899-12-29 06:00.
struct TDateTime {
  double Value = 0;

  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double pValue) : Value(pValue) {}

  friend constexpr bool operator==(TDateTime, TDateTime) = default;
  friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.Value <=> b.Value; }
};

inline constexpr int HoursPerDay = 24;
inline constexpr int MinsPerDay = 24 * 60;
inline constexpr int SecsPerDay = MinsPerDay * 60;
inline constexpr long long MSecsPerDay = SecsPerDay * 1000LL;

// Civil conversions. The Encode forms raise EConvertError on an invalid date
// or time; the Try forms answer false and leave Result alone.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result);
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
bool TryEncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec,
                       TDateTime& Result);
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);

// Decoding first rounds the value to the millisecond, so 23:59:59.9999 is the
// next day at 00:00:00.000 and a value built by EncodeTime decodes to exactly
// the fields it was built from.
void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime Value, int& Hour, int& Min, int& Sec, int& MSec);
void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec,
                    int& MSec);

int DayOfWeek(TDateTime Value);  // 1 = Sunday .. 7 = Saturday
bool IsLeapYear(int Year);
int DaysInAMonth(int Year, int Month);  // 0 for a month outside 1..12

TDateTime DateOf(TDateTime Value);  // integer part
TDateTime TimeOf(TDateTime Value);  // fractional part
TDateTime IncDay(TDateTime Value, int Days);
TDateTime IncHour(TDateTime Value, long long Hours);
TDateTime IncMinute(TDateTime Value, long long Minutes);
TDateTime IncSecond(TDateTime Value, long long Seconds);
TDateTime IncMilliSecond(TDateTime Value, long long MSecs);
// Same day of month in the target month, clamped to its last day; time kept.
TDateTime IncMonth(TDateTime Value, int Months = 1);

int YearOf(TDateTime Value);
int MonthOf(TDateTime Value);
int DayOf(TDateTime Value);
int HourOf(TDateTime Value);
int MinuteOf(TDateTime Value);
int SecondOf(TDateTime Value);
int MilliSecondOf(TDateTime Value);

// Milliseconds from 1899-12-30 00:00 (signed, monotonic in time), the
// representation that decoding and the *Between functions use.
long long DateTimeToMSecs(TDateTime Value);
TDateTime MSecsToDateTime(long long MSecs);
// Whole units between two moments, never negative (Delphi's DateUtils).
long long DaysBetween(TDateTime A, TDateTime B);
long long HoursBetween(TDateTime A, TDateTime B);
long long MinutesBetween(TDateTime A, TDateTime B);
long long SecondsBetween(TDateTime A, TDateTime B);
long long MilliSecondsBetween(TDateTime A, TDateTime B);

// The process clock. Now/Date/Time read local time through it; thread-safe.
using TClock = std::function<TDateTime()>;
void SetClock(TClock pClock);  // empty function: back to the system clock
TDateTime SystemNow();         // the system clock, bypassing SetClock
TDateTime Now();
TDateTime Date();
TDateTime Time();

}  // namespace quenarde
