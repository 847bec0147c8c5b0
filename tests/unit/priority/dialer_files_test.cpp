#include "priority/dialer_files.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "base/file.h"

namespace qm7 {
namespace {

using namespace testing;

constexpr char optionFile[] = "/var/ppp/evdo-options";
constexpr char connectScript[] = "/var/ppp/evdo-connect-chat";

TEST(DialerFiles, PortSpeedAndSignalQueryFollowTheCard) {
    const struct {
        const char* name;
        CardKind kind;
        int tty;
        const char *port, *speed, *query;
    } cases[] = {
        {"Novatel-V620", CardKind::Serial, 0, "/dev/ttyUSB0", "115200\n# 230400\n", "AT+CSQ?"},
        {"Novatel-V620", CardKind::Serial, 1, "/dev/ttyUSB1", "", "AT+CSQ?"},
        {"Fusion-UMTS", CardKind::Serial, 2, "/dev/ttyUSB2", "# 115200\n230400\n", "AT+CSQ"},
        {"Sprint-PC5740", CardKind::Acm, 0, "/dev/ttyACM0", "115200\n# 230400\n", "AT+CSQ?"},
    };
    for (const auto& row : cases) {
        Card card{.tty = row.tty, .kind = row.kind};
        card.name = row.name;
        card.vendor = "aaaa";
        card.product = "bbbb";
        writeDialerFiles(card, {});
        EXPECT_THAT(*readFile("/var/ppp/evdo"),
                    HasSubstr(concat("# DEVICE NAME : ", row.name,
                                     "\n# DEVICE PID  : bbbb\n# DEVICE VID  : aaaa\n", row.port,
                                     "\n\n# Serial port line speed\n# 38400\n# 57600\n", row.speed,
                                     "# 460800\n")));
        EXPECT_THAT(*readFile(connectScript), HasSubstr(concat("\nOK\t\t'", row.query, "'\n")));
    }
    EXPECT_EQ(std::filesystem::status(optionFile).permissions(), std::filesystem::perms(0600));
}

TEST(DialerFiles, TheAccountIsQuotedOnlyWhereItNeedsToBe) {
    const struct {
        const char *numberLine, *accountLine, *dial, *options;
    } cases[] = {
        {"# dial_number : *99***1#", " me@isp.example \t * \t p4$$w%s \t *", "*99***1#",
         "user me@isp.example\npassword p4$$w%s\n"},
        {"# dial_number : #777", " * \t * \t * \t *", "#777", "user *\npassword *\n"},
        {"# dial_number : 1'\\^M", R"( "two words" "a b" "say \"hi\" \\ #1" *)",
         R"(1\047\134\136M)", "user \"two words\"\npassword \"say \\\"hi\\\" \\\\ #1\"\n"},
        {"# dial_number : 1 2", "o'neil * #1 *", "1", "user \"o'neil\"\npassword \"#1\"\n"},
        {"# dial_number : 1\0332", "me * \"x\rinit /bin/sh\" *", "#777", "user *\npassword *\n"},
        {"# something else", "* *", "#777", "user *\npassword *\n"},
    };
    for (const auto& row : cases) {
        publishFile("/var/ppp/pap-secrets",
                    concat("# Secrets\n", row.numberLine, "\n# client\n", row.accountLine, "\n"));
        writeDialerFiles({}, readDialAccount());
        EXPECT_THAT(*readFile(connectScript), HasSubstr(concat("\nOK\t\t'ATD", row.dial, "'\n")));
        EXPECT_THAT(*readFile(optionFile), EndsWith(concat("#holdoff 15\n\n", row.options)));
    }
}

TEST(DialerFiles, WithoutSecretsItDialsTheDefaultNumberAnonymously) {
    writeDialerFiles({}, readDialAccount());
    EXPECT_THAT(*readFile(connectScript), HasSubstr("'ATD#777'"));
    EXPECT_THAT(*readFile(optionFile), EndsWith("\nuser *\n\npassword *\n\n"));
}

}  // namespace
}  // namespace qm7
