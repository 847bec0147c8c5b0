// The segments that many processes share: their locks, the statistics and the rating cache.
#include <sys/shm.h>

#include <list>
#include <random>

#include "base/bytes.h"
#include "base/shared_memory.h"
#include "base/signals.h"
#include "bvss/bvShm.h"
#include "bvss/bvURLCache.h"
#include "bvss/bvURLFilterStatistic.h"
#include "platform/clock.h"
#include "support/forked.h"
#include "support/parental_fixture.h"

namespace qm7 {
namespace {

using Segments = WithParentalControls;

// Blocks only the first category, the one code 1 belongs to, so countVisit() adds both a visit and
// a block.
constexpr CategoryFlags blocksFirst{1};

UrlFilterStatistic statistic() {
    UrlFilterStatistic copy{};
    EXPECT_EQ(bvGetURLStatisticCount(copy), 0);
    return copy;
}

int countVisit() {
    return bvAddUrlFilterStatisticCount(1, blocksFirst, "", 0);
}

TEST_F(Segments, ASignalDoesNotLetAWaiterInButTheHoldersDeathDoes) {
    Forked holder([] {
        GuardedSegment segment(urlStatisticKey);
        const Locked<UrlFilterStatistic> held(segment);
        return pause();
    });
    ASSERT_TRUE(holder.fallsAsleep());
    // Watching SIGHUP keeps the signal from ending the process; it only interrupts the wait for
    // the lock, which has to be taken up again each time.
    Forked waiter([] { return watchSignals({SIGHUP}), countVisit(); });
    for (int signals = 0; signals < 3; ++signals) {
        ASSERT_TRUE(waiter.fallsAsleep());
        kill(waiter.pid(), SIGHUP);
    }
    ASSERT_TRUE(waiter.fallsAsleep());
    EXPECT_TRUE(isAllZero(*attachSegment<UrlFilterStatistic>(urlStatisticKey)));

    holder.kill();
    EXPECT_EQ(waiter.wait(), 0);
    EXPECT_EQ(statistic().withoutAccount[0].visits, 1u);
}

TEST_F(Segments, NothingRunsWithoutItsLock) {
    // The last number limits how many semaphore sets may exist. It is a kernel setting that
    // outlives the test, and statistic() needs a lock too, so it is raised again below.
    shell("ipcrm --all=sem && echo 250 32000 32 0 > /proc/sys/kernel/sem");  // None can be made.
    EXPECT_EQ(countVisit(), -1);
    shell("echo 250 32000 32 128 > /proc/sys/kernel/sem");
    EXPECT_TRUE(isAllZero(statistic()));
}

TEST_F(Segments, NoCountIsLostAmongManyProcesses) {
    constexpr uint32_t processes = 6, visits = 1000;
    std::vector<Forked> children;
    while (children.size() < processes) {
        children.emplace_back([] {
            for (uint32_t i = 0; i < visits; ++i) countVisit();
            return 0;
        });
    }
    for (Forked& child : children) child.wait();
    EXPECT_EQ(statistic().withoutAccount[0].blocked, processes * visits);
}

TEST_F(Segments, CountsByAccountAndCategoryWithinBounds) {
    bvResetURLStatisticCount();
    bvAddUrlFilterStatisticCount(1, blocksFirst, "kim", 3);
    bvAddUrlFilterStatisticCount(3, blocksFirst, "kim", 3);
    bvAddUrlFilterStatisticCount(2, blocksFirst, "", 77);
    bvAddUrlFilterStatisticCount(100, blocksFirst, "", 0);
    for (int index : {-1, 10}) bvAddUrlFilterStatisticCount(1, blocksFirst, "kim", index);

    // Code 1 is category 0 and blocked, code 3 is category 1 and not. The indexes -1 and 10 lie
    // outside the accounts and count nowhere; comparing all bytes shows that nothing else was
    // touched.
    UrlFilterStatistic expected{.resetTime = static_cast<int32_t>(wallClock())};
    expected.accounts[3] = {{{1, 1}, {1, 0}}};
    expected.withoutAccount[unusedCategory] = {1, 0};
    EXPECT_TRUE(sameBytes(statistic(), expected));

    bvResetUrlFilterCountByClient("kim", 3);
    expected.accounts[3] = {};
    EXPECT_TRUE(sameBytes(statistic(), expected));
}

TEST_F(Segments, StayAttachedOnlyOnRequestAndNeverPastTheirRemoval) {
    const auto attachments = [] {
        shmid_ds status{};
        shmctl(shm_init(urlStatisticKey, 1), IPC_STAT, &status);
        return status.shm_nattch;
    };
    countVisit();
    EXPECT_EQ(attachments(), 0u);

    Forked keeper([&] {
        keepSegmentsAttached();
        countVisit();
        if (attachments() != 1) return 1;
        // A removed segment lives on for the processes attached to it. The next count must notice
        // the removal and go to a new segment, which then holds just that 1 visit.
        shm_fini(shm_init(urlStatisticKey, 1));
        return countVisit();
    });
    EXPECT_EQ(keeper.wait(), 0);
    EXPECT_EQ(statistic().withoutAccount[0].visits, 1u);
}

class Cache : public WithParentalControls {
protected:
    static UrlCacheKey keyOf(std::string_view host) { return *RemoveOptionalArgInURL(host, "/"); }

    int store(std::string_view host, uint16_t category = 3) const {
        return bvUrlCacheAddNode(nodes, keyOf(host), 3600, {category, {11, 27}});
    }
    CacheLookup lookUp(std::string_view host) { return bvQueryUrlCache(nodes, keyOf(host), found); }

    uint32_t nodes = 4;
    UrlCategories found{};
};

TEST_F(Cache, AnEntryLastsItsLifetime) {
    bvInitUrlFilterCache(nodes);
    store("a");
    sleepFor(3600s);
    EXPECT_EQ(lookUp("A"), CacheLookup::Miss);
    // Exactly 3600 seconds is still within the lifetime, and this hit does not extend it. The
    // lookup that finds the entry expired also removes it, hence the Miss after it.
    EXPECT_EQ(lookUp("a"), CacheLookup::Hit);
    EXPECT_EQ(found, (UrlCategories{3, {11, 27}}));
    sleepFor(1s);
    EXPECT_EQ(lookUp("a"), CacheLookup::Expired);
    EXPECT_EQ(lookUp("a"), CacheLookup::Miss);
}

TEST_F(Cache, EvictsAsAPlainLeastRecentlyUsedListWould) {
    std::mt19937 random(1);
    for (uint32_t size : {7, 2, 1}) {
        // Sizes go down because a cache cannot be set up again with more entries than it was
        // created with. The model starts empty, so setting up has to clear the old entries.
        ASSERT_EQ(bvInitUrlFilterCache(nodes = size), 0);
        std::list<uint16_t> model;
        for (int step = 0; step < 1000; ++step) {
            // For 7 entries there are 15 sites, spread over three first letters and so over three
            // hash buckets, which gives hits, evictions and crowded buckets.
            const uint16_t site = random() % (2 * size + 1);
            const std::string host = format("%c%d", 'a' + site % 3, site);
            const bool cached = model.remove(site) > 0;
            ASSERT_EQ(lookUp(host) == CacheLookup::Hit, cached) << size << " " << step;
            ASSERT_EQ(cached ? found.category - site : store(host, site), 0);
            model.push_front(site);
            if (model.size() > size) model.pop_back();
        }
    }
}

TEST_F(Cache, KeepsTheSizeItWasCreatedWith) {
    bvInitUrlFilterCache(nodes++);
    EXPECT_EQ(bvInitUrlFilterCache(nodes), -1);
    EXPECT_EQ(store("a"), -1);
    EXPECT_EQ(lookUp("a"), CacheLookup::Miss);
}

TEST_F(Cache, SurvivesTheLinksThatAKilledEditorMayLeave) {
    const auto words = attachSegment<std::array<uint32_t, (120 + 4 * 108) / 4>>(urlCacheKey);
    std::mt19937 random(1);
    for (int round = 0; round < 300; ++round) {
        // The segment is a head of 120 bytes and 4 nodes of 108. Each word becomes the offset of a
        // node 0 to 5, where 4 and 5 lie past the end, and about one in eight is a byte off. The
        // lookup only has to return, but storing must succeed.
        for (uint32_t& word : *words) word = 120 + 108 * (random() % 6) + random() % 8 / 7;
        lookUp("a");
        ASSERT_EQ(store("a"), 0);
    }
    words->fill(0);
    store("a");
    EXPECT_EQ(lookUp("a"), CacheLookup::Hit);
}

TEST(CacheKey, IsHostAndPathWhenThatIsShortAndUnambiguous) {
    using namespace std::string_view_literals;
    // A key holds 79 characters, so this host fits alone but not with a slash. A path that lacks
    // its first slash is refused, or adult.tes with t/ would share the key of adult.test with a
    // plain slash.
    const std::string longHost(79, 'h');
    const std::string_view cases[][3] = {
        {"a.test:81", "/p?q=1?", "a.test:81/p"},
        {longHost, "?q", longHost},
        {longHost, "/", "(none)"},
        {"adult.tes", "t/", "(none)"},
        {"adult.test/", "", "(none)"},
        {"adult.test", "/\0x"sv, "(none)"},
    };
    for (const auto& [host, path, expected] : cases) {
        const auto key = RemoveOptionalArgInURL(host, path);
        EXPECT_EQ(key ? key->view() : "(none)", expected) << host;
    }
    for (const auto& [key, bucket] :
         {std::pair{"wWw.Zz", 25u}, {"zz", 25u}, {"www.z", 22u}, {"1a", 26u}, {"", 26u}}) {
        EXPECT_EQ(bvGetUrlCacheHashIndex(key), bucket) << key;
    }
}

}  // namespace
}  // namespace qm7
