#include "wardproxy/admission.h"

#include <gtest/gtest.h>

#include <string>

namespace qm7 {
namespace {

using Held = std::string;  // Stands for a connection.

// What nextHeld() gives: the connection, and whether its PC is `pc`.
std::optional<Held> nextHeldOf(Admission<Held>& admission, const PcKey& pc) {
    auto next = admission.nextHeld();
    if (!next) return std::nullopt;
    return next->first == pc ? next->second : "another PC's";
}

constexpr Mac pc1{{2, 0, 0, 0, 1, 1}}, pc2{{2, 0, 0, 0, 1, 2}}, pc3{{2, 0, 0, 0, 1, 3}};

// Starts children for `pc` while it may, and says how many it got.
size_t fill(Admission<Held>& admission, const PcKey& pc, pid_t& nextPid) {
    size_t started = 0;
    for (; admission.mayStart(pc); ++started) admission.started(nextPid++, pc);
    return started;
}

TEST(Admission, KeepsASmallReserveForThePcsThatHoldFew) {
    Admission<Held> alone;
    pid_t nextPid = 1000;
    EXPECT_EQ(fill(alone, pc1, nextPid), 45u);
    EXPECT_EQ(fill(alone, pc2, nextPid), 5u);

    // pc1 holds 40 and pc2 10: a child that ends goes to a PC that holds few, and the PCs that hold
    // many start again as soon as more than the reserve is free.
    Admission<Held> admission;
    for (pid_t pid = 1; pid <= 50; ++pid) admission.started(pid, pid <= 40 ? pc1 : pc2);
    EXPECT_FALSE(admission.mayStart(pc3));
    EXPECT_TRUE(admission.ended(1));
    EXPECT_FALSE(admission.mayStart(pc1));
    EXPECT_FALSE(admission.mayStart(pc2));
    EXPECT_TRUE(admission.mayStart(pc3));
    for (pid_t pid = 2; pid <= 5; ++pid) EXPECT_TRUE(admission.ended(pid));
    EXPECT_FALSE(admission.mayStart(pc2)) << "5 free";
    EXPECT_TRUE(admission.ended(6));
    EXPECT_TRUE(admission.mayStart(pc1));
    EXPECT_TRUE(admission.mayStart(pc2));
    EXPECT_EQ(admission.childrenOf(pc1), 34u);

    EXPECT_FALSE(admission.ended(1)) << "reaped already";
    EXPECT_FALSE(admission.ended(999)) << "never a child";
    EXPECT_EQ(admission.children(), 44u);
}

// A PC is one by its MAC, whatever addresses it takes; one whose MAC is not known yet is one by
// its address.
TEST(Admission, CountsAPcOnceHoweverManyAddressesItHas) {
    Admission<Held> admission;
    pid_t nextPid = 1;
    const Ipv4 unknown{192, 168, 0, 150};
    EXPECT_EQ(fill(admission, pc1, nextPid), 45u);
    EXPECT_EQ(fill(admission, unknown, nextPid), 5u);
    EXPECT_EQ(admission.childrenOf(pc1), 45u);
    EXPECT_FALSE(admission.mayStart(pc2));

    Admission<Held> fresh;
    for (pid_t pid = 1; pid <= 50; ++pid) {
        const PcKey pc = Mac{{2, 0, 0, 0, 1, static_cast<uint8_t>(pid % 10)}};
        ASSERT_TRUE(fresh.mayStart(pc)) << "child " << pid;
        fresh.started(pid, pc);
    }
    EXPECT_FALSE(fresh.mayStart(pc1));
}

TEST(Admission, StartsHeldConnectionsInTheirTurnAndRefusesTooMany) {
    Admission<Held> admission({.children = 3, .reserve = 1, .heldPerPc = 2, .heldInAll = 3});
    admission.started(1, pc1);
    admission.started(2, pc1);
    admission.started(3, pc2);
    EXPECT_FALSE(admission.mayStart(pc1));
    EXPECT_TRUE(admission.hold(pc1, "pc1 a"));
    EXPECT_TRUE(admission.hold(pc1, "pc1 b"));
    EXPECT_FALSE(admission.hold(pc1, "pc1 c")) << "over its PC's bound";
    EXPECT_TRUE(admission.hold(pc2, "pc2 a"));
    EXPECT_FALSE(admission.hold(pc3, "pc3 a")) << "over the bound for all";
    EXPECT_FALSE(admission.nextHeld());

    // Room for a PC that holds few; pc1 holds many and must wait for more to be free.
    admission.ended(3);
    EXPECT_EQ(nextHeldOf(admission, pc2), "pc2 a");
    EXPECT_FALSE(admission.nextHeld());
    admission.ended(1);
    admission.ended(2);
    EXPECT_FALSE(admission.mayStart(pc1)) << "behind its own held ones";
    EXPECT_EQ(nextHeldOf(admission, pc1), "pc1 a");
    admission.started(4, pc1);
    EXPECT_EQ(nextHeldOf(admission, pc1), "pc1 b");
    EXPECT_EQ(admission.heldBy(pc1), 0u);

    EXPECT_TRUE(admission.hold(pc3, "pc3 b"));
    admission.dropHeld();
    EXPECT_FALSE(admission.nextHeld());
}

}  // namespace
}  // namespace qm7
