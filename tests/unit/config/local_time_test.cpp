/*
 * Sets a fake clock to a UTC moment and a time zone in the record, then asks
 * check_schedule_day_time whether that moment is inside a range of days and a range of minutes.
 */
#include "config/local_time.h"

#include "support/fakes.h"
#include "support/record_fixture.h"

namespace qm7 {
namespace {

using LocalTime = WithRecord;

enum Day : uint8_t { Sun, Mon, Tue, Wed, Thu, Fri, Sat };

void setUtc(Day day, int minute) {
    constexpr time_t aSunday = 1703980800;
    // The last second of the minute is used, so a range that ends at minute 1020 must still be
    // open at 17:00:59.
    fake::clock.set(aSunday + day * 86400 + minute * 60 + 59);
}

TEST_F(LocalTime, DaysAndMinutesAreTestedApartAndMayWrap) {
    // With Friday to Saturday and 1380 to 120, Friday 01:00 is open though it comes before Friday
    // 23:00: the day and the minute are tested separately. Sunday 01:00 is shut.
    const struct {
        Day firstDay, lastDay;
        uint16_t firstMinute, lastMinute;
        Day day;
        int minute;
        bool open;
    } cases[] = {
        {Mon, Fri, 480, 1020, Fri, 1020, true}, {Mon, Fri, 480, 1020, Sat, 480, false},
        {Fri, Mon, 0, 1439, Sun, 600, true},    {Fri, Mon, 0, 1439, Wed, 600, false},
        {Fri, Sat, 1380, 120, Fri, 60, true},   {Fri, Sat, 1380, 120, Fri, 720, false},
        {Fri, Sat, 1380, 120, Sun, 60, false},  {Tue, Tue, 600, 600, Tue, 600, true},
        {Tue, Tue, 600, 600, Tue, 601, false},
    };
    record.timeCfgParam.timeZone = "+00:00";
    for (const auto& c : cases) {
        setUtc(c.day, c.minute);
        EXPECT_EQ(check_schedule_day_time(1, c.firstDay, c.lastDay, c.firstMinute, c.lastMinute),
                  c.open)
            << "case " << &c - cases;
        // With 0 as first argument the ranges are ignored.
        EXPECT_TRUE(check_schedule_day_time(0, c.firstDay, c.lastDay, c.firstMinute, c.lastMinute));
    }
}

TEST_F(LocalTime, FollowsTheConfiguredZoneAndTakesAMalformedOneAsUtc) {
    setUtc(Mon, 60);
    // Monday 01:00 UTC less 480 minutes is Sunday 17:00, and plus 330 it is minute 390. The two
    // malformed zones leave it at 60.
    const std::tuple<const char*, Day, int> zones[] = {
        {"-08:00", Sun, 17 * 60}, {"+05:30", Mon, 390}, {"+5", Mon, 60}, {"+xx:00", Mon, 60}};
    for (const auto& [zone, day, minute] : zones) {
        record.timeCfgParam.timeZone = zone;
        EXPECT_TRUE(check_schedule_day_time(1, day, day, minute, minute)) << zone;
    }
}

}  // namespace
}  // namespace qm7
