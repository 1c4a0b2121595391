/*
 * Represents TDateTime as a double counting days from 1899-12-30, with the time of day as the
 * fraction. Dates are converted through day numbers counted from 1970 by civil-calendar
 * arithmetic. Split rounds a value to the millisecond and returns the signed day plus an absolute
 * time of day; decoding and millisecond arithmetic use it, and Join or MSecsToDateTime build
 * values back. Now reads either the system clock or a function installed with SetClock, sharing a
 * mutex, a slot and an atomic flag.
 */
#include <quenarde/platform/DateTime.h>

#include <quenarde/platform/Exceptions.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <utility>

namespace quenarde {

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Counting years from March puts the leap day at the end of the year, so January and February
  // belong to the previous year.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& Year, int& Month, int& Day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February are moved back into their calendar year here.
  Year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (Month <= 2));
}

// Day number of 1899-12-30 counted from 1970-01-01.
constexpr long long kEpochOffset = -25569;

struct TSplit {
  long long Days;  // signed day of the value (its integer part)
  long long MSec;  // time of day in ms, 0 .. MSecsPerDay-1
};

// Delphi's DateTimeToTimeStamp: round the whole value to the millisecond first,
// then split into day and time, the time taken as an absolute value.
TSplit Split(TDateTime Value) {
  // Example: 1.5 gives 129600000 ms, which is day 1 at 43200000 (12:00). Division truncates toward
  // zero, so -1.25 gives day -1 at 21600000 (06:00).
  const long long vTotal = static_cast<long long>(std::nearbyint(Value.Value * MSecsPerDay));
  return {vTotal / MSecsPerDay, std::llabs(vTotal) % MSecsPerDay};
}

TDateTime Join(long long Days, long long MSec) {
  const double vTime = static_cast<double>(MSec) / MSecsPerDay;
  // For negative days the time is subtracted, so Join(-1, 21600000) gives -1.25 and reverses
  // Split.
  return TDateTime(Days >= 0 ? static_cast<double>(Days) + vTime
                             : static_cast<double>(Days) - vTime);
}

std::mutex& ClockMutex() {
  static std::mutex vMutex;
  return vMutex;
}

TClock& ClockSlot() {
  static TClock vClock;
  return vClock;
}

// Whether a clock is set: Now() takes neither the lock nor a copy of the function when none is.
std::atomic<bool>& ClockSet() {
  static std::atomic<bool> vSet{false};
  return vSet;
}

}  // namespace

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

int DaysInAMonth(int Year, int Month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Returning 0 for a bad month makes any day fail the upper bound.
  if (Month < 1 || Month > 12) return 0;
  return Month == 2 && IsLeapYear(Year) ? 29 : kDays[Month - 1];
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 ||
      Day > DaysInAMonth(Year, Month)) {
    return false;
  }
  // Example: 1899-12-30 gives 0 and 1970-01-01 gives 25569.
  Result = TDateTime(static_cast<double>(
      DaysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day)) -
      kEpochOffset));
  return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result) {
  if (Hour < 0 || Hour >= HoursPerDay || Min < 0 || Min >= 60 || Sec < 0 || Sec >= 60 || MSec < 0 ||
      MSec >= 1000) {
    return false;
  }
  // Widening to long long before multiplying keeps the sum exact. Example: 12:30:00.000 is
  // 45000000 ms, about 0.520833 of a day.
  const long long vMs = ((Hour * 60LL + Min) * 60 + Sec) * 1000 + MSec;
  Result = TDateTime(static_cast<double>(vMs) / MSecsPerDay);
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime vResult;
  if (!TryEncodeDate(Year, Month, Day, vResult))
    throw EConvertError("Invalid argument to date encode");
  return vResult;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  TDateTime vResult;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, vResult)) {
    throw EConvertError("Invalid argument to time encode");
  }
  return vResult;
}

bool TryEncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec,
                       TDateTime& Result) {
  TDateTime vDate, vTime;
  if (!TryEncodeDate(Year, Month, Day, vDate) || !TryEncodeTime(Hour, Min, Sec, MSec, vTime)) {
    return false;
  }
  // This uses the same sign rule as Join, so dates before the epoch move further from zero as the
  // time grows.
  Result = TDateTime(vDate.Value >= 0 ? vDate.Value + vTime.Value : vDate.Value - vTime.Value);
  return true;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec) {
  TDateTime vResult;
  if (!TryEncodeDateTime(Year, Month, Day, Hour, Min, Sec, MSec, vResult)) {
    throw EConvertError("Invalid argument to date encode");
  }
  return vResult;
}

void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day) {
  // Adding the offset changes the day count from the 1899 epoch to the 1970 one that CivilFromDays
  // expects.
  CivilFromDays(Split(Value).Days + kEpochOffset, Year, Month, Day);
}

void DecodeTime(TDateTime Value, int& Hour, int& Min, int& Sec, int& MSec) {
  // Example: 0.75 gives 64800000 ms, which decodes to 18:00:00.000.
  long long vMs = Split(Value).MSec;
  MSec = static_cast<int>(vMs % 1000);
  vMs /= 1000;
  Sec = static_cast<int>(vMs % 60);
  vMs /= 60;
  Min = static_cast<int>(vMs % 60);
  Hour = static_cast<int>(vMs / 60);
}

void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec,
                    int& MSec) {
  DecodeDate(Value, Year, Month, Day);
  DecodeTime(Value, Hour, Min, Sec, MSec);
}

int DayOfWeek(TDateTime Value) {
  // 1899-12-30 was a Saturday.
  const long long vDay = Split(Value).Days;
  // The +6 and double modulo give 1 for Sunday through 7 for Saturday, including negative days:
  // day 0 gives 7, day 1 gives 1 and day -1 gives 6.
  return static_cast<int>(((vDay + 6) % 7 + 7) % 7) + 1;
}

TDateTime DateOf(TDateTime Value) { return TDateTime(std::trunc(Value.Value)); }

// The fraction keeps the value's sign, so -1.25 gives -0.25.
TDateTime TimeOf(TDateTime Value) { return TDateTime(Value.Value - std::trunc(Value.Value)); }

TDateTime IncDay(TDateTime Value, int Days) { return TDateTime(Value.Value + Days); }

long long DateTimeToMSecs(TDateTime Value) {
  const TSplit vSplit = Split(Value);
  // The time is always added, so -1.25 gives -86400000 + 21600000 = -64800000.
  return vSplit.Days * MSecsPerDay + vSplit.MSec;
}

TDateTime MSecsToDateTime(long long MSecs) {
  long long vDays = MSecs / MSecsPerDay;
  long long vMs = MSecs % MSecsPerDay;
  // This turns truncating division into floor division, so -64800000 becomes day -1 at 21600000,
  // and Join rebuilds -1.25.
  if (vMs < 0) {
    vMs += MSecsPerDay;
    --vDays;
  }
  return Join(vDays, vMs);
}

TDateTime IncMilliSecond(TDateTime Value, long long MSecs) {
  return MSecsToDateTime(DateTimeToMSecs(Value) + MSecs);
}
TDateTime IncSecond(TDateTime Value, long long Seconds) {
  return IncMilliSecond(Value, Seconds * 1000);
}
TDateTime IncMinute(TDateTime Value, long long Minutes) {
  return IncMilliSecond(Value, Minutes * 60000);
}
TDateTime IncHour(TDateTime Value, long long Hours) {
  return IncMilliSecond(Value, Hours * 3600000);
}

TDateTime IncMonth(TDateTime Value, int Months) {
  int y, m, d;
  DecodeDate(Value, y, m, d);
  // Example: 2024-01-31 plus one month gives index 2024*12+1, which is February 2024, and the day
  // is clamped to 29. A result outside years 1 to 9999 makes EncodeDate raise.
  const long long vIndex = static_cast<long long>(y) * 12 + (m - 1) + Months;
  const int vYear = static_cast<int>(vIndex / 12);
  const int vMonth = static_cast<int>(vIndex % 12) + 1;
  const int vDay = std::min(d, DaysInAMonth(vYear, vMonth));
  const TDateTime vDate = EncodeDate(vYear, vMonth, vDay);
  // The new date is a whole number, and the original time of day is added back onto it.
  return Join(static_cast<long long>(vDate.Value), Split(Value).MSec);
}

int YearOf(TDateTime Value) {
  int y, m, d;
  DecodeDate(Value, y, m, d);
  return y;
}
int MonthOf(TDateTime Value) {
  int y, m, d;
  DecodeDate(Value, y, m, d);
  return m;
}
int DayOf(TDateTime Value) {
  int y, m, d;
  DecodeDate(Value, y, m, d);
  return d;
}
// No modulo by 24 is needed because MSec stays below one day.
int HourOf(TDateTime Value) { return static_cast<int>(Split(Value).MSec / 3600000); }
int MinuteOf(TDateTime Value) { return static_cast<int>(Split(Value).MSec / 60000 % 60); }
int SecondOf(TDateTime Value) { return static_cast<int>(Split(Value).MSec / 1000 % 60); }
int MilliSecondOf(TDateTime Value) { return static_cast<int>(Split(Value).MSec % 1000); }

long long MilliSecondsBetween(TDateTime A, TDateTime B) {
  // The difference is absolute, so argument order does not matter. The coarser units truncate, so
  // 119999 ms counts as 1 minute.
  return std::llabs(DateTimeToMSecs(A) - DateTimeToMSecs(B));
}
long long SecondsBetween(TDateTime A, TDateTime B) { return MilliSecondsBetween(A, B) / 1000; }
long long MinutesBetween(TDateTime A, TDateTime B) { return MilliSecondsBetween(A, B) / 60000; }
long long HoursBetween(TDateTime A, TDateTime B) { return MilliSecondsBetween(A, B) / 3600000; }
long long DaysBetween(TDateTime A, TDateTime B) { return MilliSecondsBetween(A, B) / MSecsPerDay; }

TDateTime SystemNow() {
  using namespace std::chrono;
  const auto vNow = system_clock::now();
  const std::time_t vSeconds = system_clock::to_time_t(vNow);
  const int vMs =
      static_cast<int>(duration_cast<milliseconds>(vNow.time_since_epoch()).count() % 1000);
  std::tm vLocal{};
  // A leap second of 60 is clamped to 59 because TryEncodeTime rejects 60. Milliseconds come from
  // the epoch count, and a negative remainder is clamped to 0.
  localtime_r(&vSeconds, &vLocal);
  return EncodeDateTime(vLocal.tm_year + 1900, vLocal.tm_mon + 1, vLocal.tm_mday, vLocal.tm_hour,
                        vLocal.tm_min, std::min(vLocal.tm_sec, 59), vMs < 0 ? 0 : vMs);
}

void SetClock(TClock pClock) {
  std::lock_guard vLock(ClockMutex());
  // An empty function clears the flag, which sends Now back to the system clock.
  ClockSet().store(static_cast<bool>(pClock));
  ClockSlot() = std::move(pClock);
}

TDateTime Now() {
  if (!ClockSet().load(std::memory_order_acquire)) return SystemNow();
  TClock vClock;
  {
    std::lock_guard vLock(ClockMutex());
    // The function is copied under the lock and called after the lock is released, so a clock that
    // calls SetClock does not block on the non-recursive mutex. An empty copy falls back to the
    // system clock.
    vClock = ClockSlot();
  }
  return vClock ? vClock() : SystemNow();
}

// Both Date and Time take a single Now reading and truncate or keep the fraction.
TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

}  // namespace quenarde
