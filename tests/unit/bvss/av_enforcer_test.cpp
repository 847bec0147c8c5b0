#include <gmock/gmock.h>

#include "base/pid_file.h"
#include "base/signals.h"
#include "bvss/bvAVEnforcer.h"
#include "bvss/bvrqRequestQueue.h"
#include "platform/clock.h"
#include "support/fakes.h"
#include "support/parental_fixture.h"

namespace qm7 {
namespace {

class AvEnforcer : public WithParentalControls {
protected:
    // pc1 has just been seen for the first time.
    AvEnforcer() {
        configure({{"enable", "1"}, {"time_report", "86400"}, {"host_exception", "safe.;;other;"}});
        bvci_SetPending(pc1.ip, pc1.mac);
    }

    static void configure(const Params& params) {
        setParams("avenforcer", params);
        bvave_LoadSettings(bvConfFile);
    }

    bool redirectsAfter(int seconds, std::string_view host = "www.test",
                        std::string_view uri = "/") {
        sleepFor(std::chrono::seconds(seconds));
        return bvave_HookAction(pc, host, uri, config);
    }

    // Empties bvdpd's queue.
    static std::optional<RequestType> queued() {
        const auto item = bvrq_GetLastItem();
        if (!item) return std::nullopt;
        bvrq_DeleteLastItem(*item);
        return item->type;
    }

    LanClient pc{pc1.ip};
    UrlFilterConfig config{};
};

TEST_F(AvEnforcer, RemindsFiveTimesAndThenOncePerReportInterval) {
    EXPECT_FALSE(redirectsAfter(60));
    EXPECT_TRUE(redirectsAfter(1));
    for (int reminder = 2; reminder <= 5; ++reminder) {
        EXPECT_FALSE(redirectsAfter(180));
        EXPECT_TRUE(redirectsAfter(1));
    }
    EXPECT_FALSE(redirectsAfter(86400));
    EXPECT_TRUE(redirectsAfter(1));
    EXPECT_TRUE(redirectsAfter(181));

    bvave_NoteDashboardVisit(pc);
    EXPECT_FALSE(redirectsAfter(86400));
    EXPECT_TRUE(redirectsAfter(1));
    EXPECT_TRUE(redirectsAfter(181));
}

TEST_F(AvEnforcer, SparesExemptHostsPcsAndFiles) {
    EXPECT_FALSE(redirectsAfter(61, "SAFE.example.test"));
    EXPECT_FALSE(redirectsAfter(0, "www.test", "/picture.gif"));

    bvci_SetExp(pc1.identity(), {.report = 1});
    EXPECT_FALSE(redirectsAfter(0));
    bvci_SetExp(pc1.identity(), {});
    bvci_SetAV(pc1.identity(), {.status = AvStatus::Unix});
    EXPECT_FALSE(redirectsAfter(0));
    bvci_SetAV(pc1.identity(), {.status = AvStatus::CurrentAv});
    EXPECT_TRUE(redirectsAfter(0));  // The empty entries of host_exception exempt nothing.

    configure({{"host_exception", ""}});
    EXPECT_FALSE(redirectsAfter(181));
    configure({{"host_exception", "x"}, {"time_report", "0"}});
    EXPECT_FALSE(redirectsAfter(181));
}

TEST_F(AvEnforcer, LetsTheLoginPageComeFirst) {
    config.pUrlFilterEnable = config.DefaultPeruserSetting = 1;
    config.pszIdleTime = 1800;
    EXPECT_FALSE(redirectsAfter(61));

    const auto logOn = [](SessionMode mode) {
        const auto now = static_cast<uint32_t>(wallClock());
        ClientParental session{
            .lastActivity = now, .logonTime = now, .mode = mode, .validTime = 600};
        session.userName = "child";
        bvci_SetParental(pc1.identity(), session);
    };
    logOn(SessionMode::IdleTimeout);
    EXPECT_TRUE(redirectsAfter(1000));
    EXPECT_FALSE(redirectsAfter(801));
    logOn(SessionMode::ValidTime);
    EXPECT_TRUE(redirectsAfter(400));
    EXPECT_FALSE(redirectsAfter(201));
    logOn(SessionMode::NoLimit);
    EXPECT_FALSE(redirectsAfter(179));
    EXPECT_TRUE(redirectsAfter(1));
}

TEST_F(AvEnforcer, HasNewStaleAndOutdatedPcsLookedAfter) {
    watchSignals({SIG_DISCOVERY_REQUEST});
    writePidFile(bvdpdPidFile);
    LanClient newcomer(pc2.ip), unknown(stranger.ip);
    EXPECT_FALSE(bvave_HookTrigger(unknown));
    EXPECT_TRUE(bvave_HookTrigger(newcomer));
    EXPECT_EQ(pc2.record().times.firstSeen, wallClock());
    EXPECT_EQ(queued(), RequestType::Refresh);

    bvci_SetAV(pc1.identity(), {.status = AvStatus::OutdatedAv});
    const std::pair<int, std::optional<RequestType>> timeline[] = {
        {0, RequestType::PushPattern},
        {300, std::nullopt},
        {1, RequestType::PushPattern},
        {1500, RequestType::Refresh},
    };
    for (const auto& [seconds, request] : timeline) {
        sleepFor(std::chrono::seconds(seconds));
        EXPECT_EQ(bvave_HookTrigger(pc), request == RequestType::Refresh);
        EXPECT_EQ(queued(), request) << seconds;
    }
    configure({{"enable", "0"}});
    EXPECT_FALSE(bvave_HookTrigger(pc));
    forgetSignals();
}

TEST(IsHtmlURL, GoesByTheExtension) {
    for (const char* page : {"/", "/a.gif/?x", "/index.PHP?a.gif", "/a.aspx", "/articles"}) {
        EXPECT_TRUE(IsHtmlURL(page)) << page;
    }
    for (const char* other : {"", "/news", "/logo.png", "/logo.jpeg?/", "/a.xhtm"}) {
        EXPECT_FALSE(IsHtmlURL(other)) << other;
    }
}

}  // namespace
}  // namespace qm7
