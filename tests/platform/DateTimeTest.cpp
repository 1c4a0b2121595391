/*
 * Checks the day-serial calendar. Day 0 is 1899-12-30, whole days count forward and backward from
 * it, and the fraction of a day is the time. The tests cover fixed encode and decode pairs, a walk
 * over every day from year 1 to year 9999, and rejection of invalid fields. They also cover
 * millisecond round trips across a whole day, rounding at midnight, negative serials, weekday
 * numbering, month stepping and the clock that can be swapped in behind Now, Date and Time.
 */
#include <quenarde/platform/DateTime.h>

#include <quenarde/platform/Exceptions.h>

#include <gtest/gtest.h>

#include <array>

namespace quenarde {
namespace {

struct TCivilCase {
  int Year, Month, Day;
  double Serial;
};

TEST(DateTimeTest, EncodeDateGivesDelphiDayNumbers) {
  // 1900-02-28 is 60 and 1900-03-01 is 61, so no leap day is counted in 1900. -693593 and 2958465
  // are the range ends walked by the next test.
  const TCivilCase vCases[] = {
      {1899, 12, 30, 0},      {1899, 12, 31, 1},    {1900, 1, 1, 2},         {1900, 2, 28, 60},
      {1900, 3, 1, 61},  // no phantom 1900-02-29
      {2000, 2, 29, 36585},   {2024, 2, 29, 45351}, {2026, 12, 11, 46367},   {1899, 12, 29, -1},
      {1600, 2, 29, -109512}, {1, 1, 1, -693593},   {9999, 12, 31, 2958465},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(testing::Message() << c.Year << "-" << c.Month << "-" << c.Day);
    EXPECT_EQ(EncodeDate(c.Year, c.Month, c.Day).Value, c.Serial);
    int y, m, d;
    DecodeDate(TDateTime(c.Serial), y, m, d);
    EXPECT_EQ(y, c.Year);
    EXPECT_EQ(m, c.Month);
    EXPECT_EQ(d, c.Day);
  }
}

TEST(DateTimeTest, EveryDayFromYear1To9999RoundTrips) {
  // vPrevD starts at 0, so year 1, month 1, day 1 passes as the day after "day 0". ASSERT stops at
  // the first break instead of reporting millions of failures.
  int vPrevY = 1, vPrevM = 1, vPrevD = 0;
  for (long vDay = -693593; vDay <= 2958465; ++vDay) {
    int y, m, d;
    DecodeDate(TDateTime(static_cast<double>(vDay)), y, m, d);
    // Consecutive days are consecutive civil dates.
    const bool vNext = (y == vPrevY && m == vPrevM && d == vPrevD + 1) ||
                       (y == vPrevY && m == vPrevM + 1 && d == 1) ||
                       (y == vPrevY + 1 && m == 1 && d == 1);
    ASSERT_TRUE(vNext) << vDay;
    ASSERT_EQ(EncodeDate(y, m, d).Value, static_cast<double>(vDay)) << vDay;
    vPrevY = y, vPrevM = m, vPrevD = d;
  }
}

TEST(DateTimeTest, InvalidDatesAndTimesAreRejected) {
  const int vBadDates[][3] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 0, 1}, {2024, 13, 1},
                              {2024, 4, 31}, {2024, 1, 0},  {0, 1, 1},    {10000, 1, 1}};
  for (const auto& b : vBadDates) {
    // The Try functions leave the output untouched on failure, and the sentinel 123 checks this.
    TDateTime v(123);
    EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], v)) << b[0] << "-" << b[1] << "-" << b[2];
    EXPECT_EQ(v.Value, 123);
    EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), EConvertError);
  }
  const int vBadTimes[][4] = {
      {24, 0, 0, 0}, {-1, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
  for (const auto& b : vBadTimes) {
    TDateTime v;
    EXPECT_FALSE(TryEncodeTime(b[0], b[1], b[2], b[3], v));
    EXPECT_THROW(EncodeTime(b[0], b[1], b[2], b[3]), EConvertError);
  }
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);
}

TEST(DateTimeTest, EncodedTimesDecodeToTheSameFields) {
  for (int vSec = 0; vSec < SecsPerDay; ++vSec) {
    // 499 and 999 probe the rounding at the half and just below the next second.
    for (int vMs : {0, 1, 499, 999}) {
      const int h = vSec / 3600, n = vSec / 60 % 60, s = vSec % 60;
      int dh, dn, ds, dz;
      DecodeTime(EncodeDateTime(2026, 12, 11, h, n, s, vMs), dh, dn, ds, dz);
      ASSERT_TRUE(dh == h && dn == n && ds == s && dz == vMs)
          << h << ":" << n << ":" << s << "." << vMs << " -> " << dh << ":" << dn << ":" << ds
          << "." << dz;
    }
  }
}

TEST(DateTimeTest, DecodingRoundsToTheMillisecondAcrossMidnight) {
  // 23:59:59.9996 of 1899-12-31 is 1900-01-01 00:00:00.000.
  const TDateTime v(2.0 - 0.4 / MSecsPerDay);
  int y, m, d, h, n, s, z;
  // The whole value is rounded to milliseconds before it is split, so the carry reaches the date.
  DecodeDateTime(v, y, m, d, h, n, s, z);
  EXPECT_EQ((std::array{y, m, d, h, n, s, z}), (std::array{1900, 1, 1, 0, 0, 0, 0}));
}

TEST(DateTimeTest, NegativeValuesCarryTheTimeAsAbsoluteFraction) {
  const TDateTime v = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
  // For negative serials the fraction still counts forward from midnight: day -1 plus 0.25 gives
  // -1.25, not -0.75.
  EXPECT_EQ(v.Value, -1.25);
  int y, m, d, h, n, s, z;
  DecodeDateTime(v, y, m, d, h, n, s, z);
  EXPECT_EQ((std::array{y, m, d, h, n, s, z}), (std::array{1899, 12, 29, 6, 0, 0, 0}));
  // Arithmetic follows elapsed time across serial 0: 20 hours after 06:00 on the 29th is 02:00 on
  // the 30th.
  EXPECT_EQ(IncHour(v, 20).Value, EncodeDateTime(1899, 12, 30, 2, 0, 0, 0).Value);
  EXPECT_EQ(MinutesBetween(v, EncodeDateTime(1899, 12, 30, 6, 1, 0, 0)), 24 * 60 + 1);
}

TEST(DateTimeTest, DayOfWeekStartsOnSunday) {
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);    // Sunday
  // With Sunday as 1, a Friday is 6; the 23:00 time does not move the day.
  EXPECT_EQ(DayOfWeek(EncodeDateTime(2026, 12, 11, 23, 0, 0, 0)), 6);
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 29)), 6);
}

TEST(DateTimeTest, IncMonthClampsToTheLastDay) {
  // The default step is one month. Stepping back two months from 2024-01-31 crosses the year and
  // clamps to 30 November.
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31), -2), EncodeDate(2023, 11, 30));
  EXPECT_EQ(IncMonth(EncodeDateTime(2024, 12, 15, 10, 0, 0, 0), 1),
            EncodeDateTime(2025, 1, 15, 10, 0, 0, 0));
}

TEST(DateTimeTest, NowDateAndTimeFollowTheInjectedClock) {
  const TDateTime vFixed = EncodeDateTime(2026, 12, 11, 14, 30, 15, 250);
  // SetClock replaces the time source, and SetClock(nullptr) restores the system clock, which is
  // compared with SystemNow within 5 seconds.
  SetClock([vFixed] { return vFixed; });
  EXPECT_EQ(Now(), vFixed);
  EXPECT_EQ(Date(), EncodeDate(2026, 12, 11));
  int h, n, s, z;
  DecodeTime(Time(), h, n, s, z);
  EXPECT_EQ((std::array{h, n, s, z}), (std::array{14, 30, 15, 250}));
  EXPECT_LT(Time().Value, 1.0);
  SetClock(nullptr);
  EXPECT_LT(SecondsBetween(Now(), SystemNow()), 5);
  EXPECT_GT(Now().Value, EncodeDate(2024, 1, 1).Value);
}

}  // namespace
}  // namespace quenarde
