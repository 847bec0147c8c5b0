// The words of each shape. The virtual router's switch checks each command's own layout.
#include <gtest/gtest.h>

#include "rtl8651/rtl8651.h"
#include "rtl8651/unnamed_commands.h"
#include "support/fakes.h"

namespace qm7 {
namespace {

using fake::SwitchCall;

// The driver's part: looks at the call, and answers 7 through the result word that it returns.
void driverChecks(std::function<uintptr_t(const SwitchCall&)> check) {
    fake::theSwitch.onCommand = [check = std::move(check)](const SwitchCall& call) {
        *reinterpret_cast<int32_t*>(check(call)) = 7;
        return 0;
    };
}

TEST(Wrappers, PassByPointerInTheArgumentsOwnWidth) {
    driverChecks([](const SwitchCall& call) {
        EXPECT_EQ(call.command, 2049U);
        EXPECT_EQ(call.slot(0), 1U);
        EXPECT_EQ(call.pointee<uint8_t>(1), 1);
        EXPECT_EQ(call.pointee<uint32_t>(2), 0x0A000001U);
        EXPECT_EQ(call.pointee<uint16_t>(3), 1000);
        EXPECT_EQ(call.pointee<uint16_t>(6), 10);
        EXPECT_EQ(call.w2, 0U);
        return call.w3;
    });
    EXPECT_EQ(rtl8651a_addNaptServerPortRange(1, 1, {10, 0, 0, 1}, 1000, {10, 0, 0, 2}, 2000, 10),
              7);
}

TEST(Wrappers, IssueAccessRulesOnTheNamedInterfaceAndExtendSigns) {
    driverChecks([](const SwitchCall& call) {
        EXPECT_EQ(call.interface, "eth1");
        EXPECT_STREQ(&call.pointee<char>(1), "eth1");
        EXPECT_EQ(call.slot(2), 0xFFFFFFFFU);
        EXPECT_EQ(call.pointee<uint8_t[52]>(3)[44], 0x42);
        EXPECT_EQ(call.pointee<uint8_t[52]>(3)[41], 80);
        return call.w3;
    });
    aclRuleRecord rule{};
    rule.set(RuleKind::Tcp, RuleAction::Drop);
    rule.tcp.destinationPorts.lowest = 80;
    EXPECT_EQ(rtl8651a_addAclRule(0, "eth1", -1, rule), 7);
}

TEST(Wrappers, FindTheResultWordOfEachShape) {
    driverChecks([](const SwitchCall& call) { return call.w2; });
    EXPECT_EQ(rtl8651_addNaptMapping({10, 0, 0, 1}), 7);
    EXPECT_EQ(rtl8651_delSession(1), 7);
    driverChecks([](const SwitchCall& call) { return call.w3; });
    EXPECT_EQ(rtl8651_WeakNaptCtrl(1), 7);
    EXPECT_EQ(rtl8651::rtl8651_cmd2061(1, 2), 7);
}

TEST(Wrappers, ReturnTheStatusWhenTheDriverWroteNoResult) {
    fake::theSwitch.onCommand = [](const SwitchCall&) { return switchNoSocket; };
    EXPECT_EQ(rtl8651_addNaptMapping({10, 0, 0, 1}), -3);
    EXPECT_EQ(rtl8651_setMtu(1500), -3);
    EXPECT_EQ(rtl8651_multicastSetUpStream("seventeen-letters", 0), -1);
}

}  // namespace
}  // namespace qm7
