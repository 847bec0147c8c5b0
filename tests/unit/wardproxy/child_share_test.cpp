#include "wardproxy/child_share.h"

#include <gtest/gtest.h>

namespace qm7 {
namespace {

constexpr size_t limit = 50;
constexpr Ipv4 pc1{192, 168, 0, 100}, pc2{192, 168, 0, 101}, pc3{192, 168, 0, 102};

// Starts children for `pc` while it has room, and says how many it got.
size_t fill(ChildShare& share, Ipv4 pc, pid_t& nextPid) {
    size_t started = 0;
    for (; share.hasRoomFor(pc, limit); ++started) share.add(nextPid++, pc);
    return started;
}

TEST(ChildShare, KeepsChildrenFreeForThePcsThatHoldFew) {
    ChildShare share;
    pid_t nextPid = 1000;
    EXPECT_EQ(fill(share, pc1, nextPid), 40u);
    EXPECT_EQ(fill(share, pc2, nextPid), 10u);
    EXPECT_EQ(share.size(), 50u);
    EXPECT_FALSE(share.hasRoomFor(pc3, limit));

    // A child of pc1 ends: the room goes to a PC that holds few, and pc1 waits for more of its own.
    EXPECT_TRUE(share.remove(1000));
    EXPECT_FALSE(share.hasRoomFor(pc1, limit));
    EXPECT_FALSE(share.hasRoomFor(pc2, limit));
    EXPECT_TRUE(share.hasRoomFor(pc3, limit));
    for (pid_t pid = 1001; pid <= 1010; ++pid) EXPECT_TRUE(share.remove(pid));
    EXPECT_EQ(share.heldBy(pc1), 29u);
    EXPECT_TRUE(share.hasRoomFor(pc1, limit));

    EXPECT_FALSE(share.remove(1000)) << "reaped already";
    EXPECT_FALSE(share.remove(1)) << "never a child";
    EXPECT_EQ(share.size(), 39u);
}

TEST(ChildShare, LetsEachPcTakeItsFirstFewWhileAnyIsFree) {
    ChildShare share;
    for (pid_t pid = 1; pid <= 50; ++pid) {
        const Ipv4 pc{192, 168, 0, static_cast<uint8_t>(pid % 5)};
        ASSERT_TRUE(share.hasRoomFor(pc, limit)) << "child " << pid;
        share.add(pid, pc);
    }
    EXPECT_FALSE(share.hasRoomFor(pc1, limit));
    EXPECT_FALSE(ChildShare().hasRoomFor(pc1, 0));
}

}  // namespace
}  // namespace qm7
