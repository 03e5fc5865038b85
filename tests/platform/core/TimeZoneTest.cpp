#include "platform/core/TimeZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

using platform::CivilTime;
using platform::TimeZone;

namespace {

// Each test names its zone; the machine's own never decides a result.
class TimeZoneTest : public ::testing::Test {
protected:
    void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        TimeZone::resetCurrent();
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        TimeZone::resetCurrent();
    }

private:
    std::optional<std::string> saved_ = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

} // namespace

TEST_F(TimeZoneTest, CalendarDaysCountFromNineteenSeventyAndRollOver) {
    struct Case {
        std::int64_t year, month, day, days;
    };
    const Case cases[] = {
        {1970, 1, 1, 0},      {2000, 3, 1, 11017},  {2024, 2, 29, 19782}, {2024, 2, 30, 19783}, // 1 March
        {2023, 13, 1, 19723}, {2024, 0, 31, 19722}, {1, 1, 1, -719162},   {10000, 1, 1, 2932897}, {1969, 12, 31, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::daysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
    }
    EXPECT_EQ(platform::civilFromDays(19782), (CivilTime{2024, 2, 29}));
    EXPECT_EQ(platform::civilFromDays(-719162), (CivilTime{1, 1, 1}));
    EXPECT_EQ(platform::civilFromDays(-719163), (CivilTime{0, 12, 31}));
}

TEST_F(TimeZoneTest, OffsetsFollowTheZoneAndItsHistory) {
    useZone("Europe/Berlin");
    EXPECT_EQ(TimeZone::current().offsetAt(1714555800), 7200);  // May 2024
    EXPECT_EQ(TimeZone::current().offsetAt(1704067200), 3600);  // January 2024
    EXPECT_EQ(TimeZone::current().offsetAt(-2524478400), 3208); // 1890, local mean time
    EXPECT_EQ(TimeZone::fixed(-1800).offsetAt(1714555800), -1800);
    EXPECT_EQ(TimeZone::current().offsetAt(1e300), std::nullopt);
    EXPECT_EQ(TimeZone::current().offsetAt(std::nan("")), std::nullopt);
    // A zone written as a rule, with seconds in its offset, needs no zone database.
    useZone("XMT-0:53:28");
    EXPECT_EQ(TimeZone::current().offsetAt(1714555800), 3208);
}

TEST_F(TimeZoneTest, AChangedZoneAppliesOnlyAfterAReset) {
    useZone("UTC");
    EXPECT_EQ(TimeZone::current().offsetAt(1714555800), 0);
    useZone("Asia/Tokyo");
    EXPECT_EQ(TimeZone::current().offsetAt(1714555800), 32400);
}

TEST_F(TimeZoneTest, ComposingMovesSkippedTimesForwardAndTakesTheFirstOfRepeatedOnes) {
    useZone("Europe/Berlin");
    TimeZone zone = TimeZone::current();
    EXPECT_EQ(zone.compose({2024, 5, 1, 9, 30}), 1714548600.0);
    // 02:30 on the morning the clocks go forward does not exist: 03:30 summer time.
    EXPECT_EQ(zone.compose({2024, 3, 31, 2, 30}), 1711848600.0);
    // 02:30 on the morning they go back happens twice: the first, in summer time.
    EXPECT_EQ(zone.compose({2024, 10, 27, 2, 30}), 1729989000.0);
    EXPECT_EQ(zone.compose({2024, 2, 30}), zone.compose({2024, 3, 1}));
    EXPECT_EQ(TimeZone::fixed(7200).compose({2024, 5, 1, 9, 30, 15}), 1714548615.0);
    EXPECT_EQ(TimeZone::utc().compose({100000000, 1, 1}), std::nullopt);
}

TEST_F(TimeZoneTest, WallClockReadsBackInTheZone) {
    useZone("Europe/Berlin");
    EXPECT_EQ(TimeZone::current().civil(1714599000.75), (CivilTime{2024, 5, 1, 23, 30, 0}));
    EXPECT_EQ(TimeZone::utc().civil(-62135596801.0), (CivilTime{0, 12, 31, 23, 59, 59}));
    EXPECT_EQ(TimeZone::fixed(-3600).civil(0), (CivilTime{1969, 12, 31, 23, 0, 0}));
}

TEST_F(TimeZoneTest, DaysStartAndEndByTheCalendarNotByTwentyFourHours) {
    useZone("Europe/Berlin");
    TimeZone zone = TimeZone::current();
    // The 23-hour day of the change to summer time and the 25-hour day back.
    EXPECT_EQ(zone.startOfDay(1711879200), 1711839600.0);
    EXPECT_EQ(zone.nextDay(1711839600), 1711922400.0);
    EXPECT_EQ(zone.nextDay(1729980000), 1730070000.0);
    // Noon stays noon across the change; a fraction of a second is kept.
    EXPECT_EQ(zone.nextDay(1711796400.25), 1711879200.25);

    // Where the day begins at 01:00 because midnight was skipped.
    useZone("America/Sao_Paulo");
    EXPECT_EQ(TimeZone::current().startOfDay(1541300400 + 5 * 3600), 1541300400.0);
    EXPECT_EQ(TimeZone::current().compose({2018, 11, 4}), 1541300400.0);
}
