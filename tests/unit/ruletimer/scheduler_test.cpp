#include "ruletimer/scheduler.h"

#include <gmock/gmock.h>

#include <random>
#include <set>

#include "board/firewall.h"
#include "board/virtual_servers.h"
#include "config/local_time.h"
#include "rtl8651/command_numbers.h"
#include "ruletimer/rule_programming.h"
#include "support/fakes.h"
#include "support/output.h"
#include "support/record_fixture.h"

namespace qm7 {
namespace {

constexpr int minutesPerDay = 1440;

// A switch that keeps one ordered rule list for each interface, and the mapped WAN ports.
struct SwitchState {
    std::map<std::string, std::vector<std::string>> rules;
    std::set<uint16_t> ports;

    int take(const fake::SwitchCall& call) {
        auto& list = rules[call.interface];
        const auto rule = [&] {
            return std::string(asText(bytesOf(call.pointee<aclRuleRecord>(3))));
        };
        switch (static_cast<Command>(call.command)) {
            case Command::FlushAclRule: list.clear(); break;
            case Command::AddAclRuleExt: list.push_back(rule()); break;
            case Command::DelAclRuleExt:
                if (std::ranges::count(list, rule()) == 0) return switchNoSocket;
                list.erase(std::ranges::find(list, rule()));
                break;
            case Command::AddNaptServerPortMapping: ports.insert(call.pointee<uint16_t>(3)); break;
            case Command::DelNaptServerPortMapping: ports.erase(call.pointee<uint16_t>(3)); break;
            default: break;
        }
        return 0;
    }
};

class Schedules : public WithRecord {
protected:
    Schedules() {
        record.timeCfgParam.timeZone = "+00:00";
        record.ifCfgParam[wanRow].ipAddr = {203, 0, 113, 10};
        fake::programs.onRun = [](auto&&...) { return acl_tableDriverAccess(); };
        talkTo(live);
    }

    static void talkTo(SwitchState& state) {
        fake::theSwitch.onCommand = [&](const fake::SwitchCall& call) { return state.take(call); };
    }

    static void applyAsWebsDoes() {
        acl_tableDriverAccess();
        serverp_tableDriverAccess(0);
    }

    SwitchState fresh() {
        SwitchState state;
        talkTo(state);
        applyAsWebsDoes();
        talkTo(live);
        return state;
    }

    void passMinutes(int minutes) {
        while (minutes-- > 0) {
            Scheduler::sleepUntilNextMinute();
            scheduler.wake();
        }
    }

    AclCfgParam& denyFrom(uint16_t firstMinute, uint16_t lastMinute) {
        return record.aclCfgParam[0][0] = {.enable = 1,
                                           .allow = ACL_DENY,
                                           .apptime = 1,
                                           .end_day = 6,
                                           .start_time = firstMinute,
                                           .end_time = lastMinute};
    }

    SwitchState live;
    Scheduler scheduler;
};

TEST_F(Schedules, EveryMinuteTheSwitchIsAsAFreshSetUpWouldLeaveIt) {
    std::mt19937 random(7);
    const auto below = [&](unsigned limit) { return static_cast<uint8_t>(random() % limit); };
    const auto schedule = [&](auto& row) {
        row.enable = below(5) < 2;
        row.apptime = below(4) != 0;
        row.start_day = below(7);
        row.end_day = below(7);
        row.start_time = below(24) * 60;
        row.end_time = below(24) * 60 + below(2) * 59;
    };
    outputOf([&] {
        for (int round = 0; round < 12; ++round) {
            for (AclCfgParam& row : record.aclCfgParam[0]) {
                row = {.port = 80,
                       .type = below(5),
                       .end_port = 80,
                       .allow = below(2),
                       .src_iface = below(2)};
                schedule(row);
            }
            for (ServerpCfgParam& row : std::span(record.serverpCfgParam[0]).first(7)) {
                row.ip = {192, 168, 0, 100};
                schedule(row);
            }
            live = fresh();
            scheduler.start_signal();
            for (int minute = 0; minute < 2 * minutesPerDay; ++minute) {
                passMinutes(1);
                const SwitchState expected = fresh();
                ASSERT_EQ(live.rules, expected.rules) << "round " << round << ", minute " << minute;
                ASSERT_EQ(live.ports, expected.ports) << "round " << round << ", minute " << minute;
            }
        }
    });
    EXPECT_THAT(fake::theSwitch.commands, testing::Contains(uint32_t(Command::DelAclRuleExt)));
}

TEST_F(Schedules, AReopenedWindowRebuildsEachMinuteAndOnceMore) {
    denyFrom(10, 12);
    scheduler.start_signal();
    passMinutes(30);
    EXPECT_THAT(fake::programs.lines,
                testing::ElementsAreArray(std::vector<std::string>(4, "/bin/webs ip_filter")));
}

TEST_F(Schedules, NothingHappensUnarmedOrRightAfterTheClockWasSet) {
    denyFrom(60, 1439);
    scheduler.start_signal();
    const auto rebuildsAfter = [&](time_t step, int minutes) {
        fake::programs.lines.clear();
        fake::clock.start += step;
        passMinutes(minutes);
        return fake::programs.lines.size();
    };
    EXPECT_EQ(rebuildsAfter(7200, 1), 0U);
    EXPECT_EQ(rebuildsAfter(0, 1), 1U);
    EXPECT_EQ(rebuildsAfter(-300, 5), 0U);
    EXPECT_EQ(rebuildsAfter(0, 1), 1U);

    scheduler.stop_signal();
    EXPECT_EQ(rebuildsAfter(0, 3), 0U);
    scheduler.reset_signal();
    EXPECT_THAT(fake::programs.lines, testing::IsEmpty());
}

TEST_F(Schedules, AResetProgramsWhatIsOpenNowAndAGatewayFollowsItsWindow) {
    ServerpCfgParam& pptp = record.serverpCfgParam[0][8];
    pptp.ip = {192, 168, 0, 7};
    pptp.enable = pptp.apptime = 1;
    pptp.end_day = 6;
    pptp.end_time = 5;
    scheduler.start_signal();
    scheduler.reset_signal();
    EXPECT_EQ(record.algCfgParam[0].localIp[0], pptp.ip);
    passMinutes(5);
    EXPECT_EQ(record.algCfgParam[0].algList & 1, 1U);
    passMinutes(1);
    EXPECT_EQ(record.algCfgParam[0].algList & 1, 0U);
    EXPECT_THAT(live.ports, testing::IsEmpty());
}

TEST_F(Schedules, AClosingWindowLeavesAnEqualRuleOfAnotherRowAlone) {
    auto& rows = record.aclCfgParam[0];
    rows[1] = denyFrom(0, 5);
    rows[2] = denyFrom(0, 100);
    // Its rebuilds take row 1's rule away before the scheduler gets to that row.
    denyFrom(3, 8).src_iface = 1;
    applyAsWebsDoes();
    scheduler.start_signal();
    passMinutes(12);
    EXPECT_EQ(live.rules, fresh().rules);
}

TEST_F(Schedules, ArmingCatchesUpWithANewZoneAndWithAPassThatIsDue) {
    denyFrom(60, 120);
    ServerpCfgParam& ftp = record.serverpCfgParam[0][0];
    ftp.ip = {192, 168, 0, 7};
    ftp.enable = ftp.apptime = 1;
    ftp.end_day = 6;
    ftp.end_time = 59;
    applyAsWebsDoes();
    scheduler.start_signal();

    record.timeCfgParam.timeZone = "+01:00";
    scheduler.start_signal();
    EXPECT_THAT(live.rules["eth1"], testing::SizeIs(1));
    EXPECT_THAT(live.ports, testing::IsEmpty());

    passMinutes(60);
    fake::clock.start += 60;
    scheduler.start_signal();
    EXPECT_THAT(live.rules["eth1"], testing::IsEmpty());
}

TEST_F(Schedules, NoServerIsMappedBeforeThereHasBeenAWanAddress) {
    record.ifCfgParam[wanRow].ipAddr = {};
    record.serverpCfgParam[0][0].ip = {192, 168, 0, 7};
    record.serverpCfgParam[0][0].enable = 1;
    scheduler.start_signal();
    scheduler.reset_signal();
    EXPECT_THAT(live.ports, testing::IsEmpty());
}

TEST(RuleDump, PrintsPortRangesLowerEndFirst) {
    aclRuleRecord rule{};
    rule.set(RuleKind::Tcp, RuleAction::Drop);
    rule.tcp.destinationPorts = {.highest = 0x58, .lowest = 0x50};
    EXPECT_THAT(outputOf([&] { dump_acl_rule(rule); }),
                AllOf(testing::StartsWith("ruleType:4, actionType:2,"),
                      testing::HasSubstr("tcpDstPort:50-58,")));
}

}  // namespace
}  // namespace qm7
