#include "priority/signal_level.h"

#include <gmock/gmock.h>

#include "base/file.h"
#include "support/fakes.h"

namespace qm7 {
namespace {

constexpr char levelFile[] = "/var/ppp/signal";

TEST(SignalLevel, OfTheModemsReadingAlone) {
    signal_get_csq();
    EXPECT_EQ(readFile(levelFile), "10") << "no reading counts as a full one";

    const std::pair<const char*, const char*> cases[] = {
        {"20, 99", "6"}, {"3, 0", "0"},  {"4, 0", "1"},  {"30, 0", "9"},
        {"32, 0", "10"}, {"99, 0", "0"}, {"-5, 0", "0"}, {"junk", "0"},
    };
    for (const auto& [reading, level] : cases) {
        publishFile("/var/ppp/CSQ", reading);
        signal_get_csq();
        EXPECT_EQ(readFile(levelFile), level) << reading;
    }
}

TEST(SignalLevel, FallsAsRoundTripsGrowBeyondTheBaseline) {
    const struct {
        const char *reading, *baselineRun, *step, *roundTrip;
        int level;
    } cases[] = {
        {"20", "100 120", "", "180", 7},  // The reading limits it.
        {"31", "100 120", "", "149", 10},
        {"31", "100 120", "", "150", 9},
        {"31", "100 120", "", "449", 4},
        {"31", "100 120", "", "20", 10},
        {"31", "100 120", "10", "150", 5},
        {"20", "100 120", "", "700", 3},  // A good reading holds it up.
        {"20", "100 120", "", "0", 3},
        {"7", "100 120", "", "549", 2},  // A poor one does not.
        {"7", "100 120", "", "550", 1},
        {"5", "100 120", "", "0", 0},
        {"31", "10 60", "", "60", 9},  // A spread above 50 becomes the baseline.
        {"31", "10 61", "", "60", 10},
        {"31", "", "", "100", 8},
        {"31", "-2147483648 2147483647", "2147483647", "1", 10},
    };
    for (const auto& row : cases) {
        publishFile("/var/ppp/CSQ", row.reading);
        publishFile("/var/ppp/signal_base", row.baselineRun);
        publishFile("/var/ppp/time", row.step);
        publishFile(pingResultFile, row.roundTrip);
        fake::programs.lines.clear();
        SignalMeter meter;
        meter.signal_strength("peer");
        meter.signal_strength("peer");
        EXPECT_EQ(readNumberFile(levelFile), row.level) << "case " << &row - cases;
        EXPECT_THAT(fake::programs.lines,
                    testing::ElementsAre("ping -v -S -c 10 peer", "ping -v -S -c 1 peer"));
    }
}

}  // namespace
}  // namespace qm7
