#include "priority/modem_query.h"

#include <gmock/gmock.h>
#include <pty.h>

#include "platform/clock.h"
#include "support/forked.h"
#include "support/output.h"

namespace qm7 {
namespace {

using namespace testing;

constexpr char carrierFile[] = "/var/ppp/sprint";

class ModemQuery : public Test {
protected:
    ModemQuery() {
        termios raw{};
        cfmakeraw(&raw);
        int master = -1, slave = -1;
        EXPECT_EQ(openpty(&master, &slave, nullptr, &raw, nullptr), 0);
        master_.reset(master);
        slave_.reset(slave);
    }

    // What the query prints.
    std::string query(std::chrono::milliseconds patience) {
        return outputOf([&] { EXPECT_EQ(modem_main(ttyname(slave_.get()), patience), 0); });
    }

    Forked modemAnswering(const std::vector<std::string>& answers) {
        return Forked([&] {
            for (const std::string& answer : answers) {
                for (char typed[1]{}; typed[0] != '\r';) (void)readSome(master_.get(), typed);
                (void)writeAll(master_.get(), answer);
            }
            return 0;
        });
    }

    Fd master_, slave_;
};

TEST_F(ModemQuery, LooksForTheCarrierInBothProfiles) {
    const std::string ok = "\r\nOK\r\n", error = "\r\nERROR\r\n";
    const std::string profile = "\r\nme@sprint.example,1\r\n" + ok;
    const struct {
        std::vector<std::string> answers;
        bool isSprint;
        const char* message;
    } cases[] = {
        {{"AT$QCMIPGETP=0\r" + profile}, true, "NAI success"},
        {{error, error}, false, "NAI fail ERROR"},
        {{"\r\nme@other.example\r\n" + ok, profile}, true, "NAI error OK"},
    };
    for (const auto& row : cases) {
        const Forked modem = modemAnswering(row.answers);
        const std::string output = query(20s);
        EXPECT_THAT(output, HasSubstr(row.message));
        EXPECT_EQ(contains(output, "command=AT$QCMIPGETP=1"), row.answers.size() == 2);
        EXPECT_EQ(isSprintAccount(), row.isSprint);
        EXPECT_EQ(readFile(carrierFile).value_or(""), row.isSprint ? "me@sprint.example,1\n" : "");
    }
    termios settings{};
    tcgetattr(slave_.get(), &settings);
    EXPECT_FALSE(settings.c_lflag & ICANON) << "the port's own settings are put back";
}

TEST_F(ModemQuery, GivesUpOnAModemThatNeverFinishes) {
    for (const char* noise : {"", "RING\r\n", "no line end"}) {
        const Forked modem([&] {
            while (writeAll(master_.get(), noise)) usleep(100);
            return 0;
        });
        EXPECT_THAT(query(50ms), Not(HasSubstr("QCMIPGETP=1")));
    }
    EXPECT_EQ(modem_main("/dev/no-such-port"), -1);
}

TEST(CarrierRealm, IsOnlyEverAPlainHostName) {
    const std::pair<const char*, const char*> cases[] = {
        {"me@sprint.example,1,0\n", "sprint.example"},
        {"me@sprint.example\n", "sprint.example"},
        {"sprint@abc\n", ""},
        {"sprint\n", ""},
        {"me@sprint;reboot,1\n", ""},
        {"me@sprint $(reboot)\n", ""},
        {"me@-fsprint\n", ""},
    };
    for (const auto& [line, realm] : cases) {
        publishFile(carrierFile, line);
        EXPECT_EQ(carrierRealm().value_or(""), realm) << line;
    }
}

}  // namespace
}  // namespace qm7
