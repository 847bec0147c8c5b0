// The filter's decisions, against a rating service on the loopback interface.
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <mutex>
#include <thread>

#include "bvss/bvURLCache.h"
#include "bvss/bvURLFilter.h"
#include "bvss/bvURLFilterStatistic.h"
#include "platform/clock.h"
#include "support/parental_fixture.h"

namespace qm7 {
namespace {

using enum FilterResult;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint16_t ratingPort = 8081;
constexpr char adultSite[] = "adult.test";    // Code 3, category 1: every preset blocks it.
constexpr char casinoSite[] = "casino.test";  // Code 11, category 7: preset 2 lets it through.
constexpr char cleanSite[] = "clean.test";

std::string reply(int status, std::string_view tags = "") {
    return concat(format("HTTP/1.1 %d Rated\r\n\r\n", status), tags);
}

// Says only whether a host is in one of the categories asked about, unless it is given a script.
class RatingService {
public:
    static constexpr char trickle[] = "(a byte now and then, for ever)";

    RatingService() : listener_(socket(AF_INET, SOCK_STREAM, 0)) {
        const int on = 1;
        // Tests bind the same port one after another, and connections left in TIME_WAIT by the
        // previous one would otherwise make bind() fail.
        setsockopt(listener_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const sockaddr_in own = Ipv4(127, 0, 0, 1).socketAddress(ratingPort);
        EXPECT_EQ(bind(listener_.get(), reinterpret_cast<const sockaddr*>(&own), sizeof own), 0);
        listen(listener_.get(), 5);
        thread_ = std::jthread([this] {
            while (const Fd peer{accept(listener_.get(), nullptr, nullptr)}) serve(peer.get());
        });
    }
    // Shutting the listener down makes the blocked accept() fail, which ends the thread's loop.
    // Without it the join in the destructor of thread_ would wait for ever.
    ~RatingService() { shutdown(listener_.get(), SHUT_RDWR); }

    // Replies are used up from the front, one per question; once they are gone, answer() decides
    // by the host again.
    void script(std::vector<std::string> replies) {
        const std::lock_guard lock(mutex_);
        script_ = std::move(replies);
    }
    // The hosts asked about since the last call.
    std::vector<std::string> asked() {
        const std::lock_guard lock(mutex_);
        return std::exchange(asked_, {});
    }

private:
    // Serves one peer to its end before the next is accepted. A trickle lasts until sending fails,
    // that is until the client hangs up, so a client that stayed would keep all later ones
    // waiting.
    void serve(int peer) {
        char request[2048];
        const ssize_t length = readSome(peer, request);
        const std::string text = answer({request, static_cast<size_t>(length)});
        if (text != trickle) return (void)sendAll(peer, text);
        while (sendAll(peer, "H")) std::this_thread::sleep_for(50ms);
    }

    std::string answer(std::string_view request) {
        // Cutting at the type letter drops the method and, in a proxied request, the service's own
        // address. In /N/BRV/S1/u/0103/0/a.test/80/ field 0 is empty, field 1 is the type N, field
        // 5 the codes 0103 and field 7 the host.
        const size_t start = std::min(request.find("/N/"), request.find("/C/"));
        const auto fields = split(request.substr(start), '/');
        const std::string_view codes = fields[5], host = fields[7];
        const std::lock_guard lock(mutex_);
        asked_.push_back(concat(host, fields[1] == "C" ? " dynamically" : ""));
        if (!script_.empty()) {
            const std::string next = script_.front();
            script_.erase(script_.begin());
            return next;
        }
        const std::string_view code = host.starts_with(adultSite) ? "03"
                                      : host == casinoSite        ? "0b"
                                                                  : "--";
        // Codes are pairs of hexadecimal digits, hence the step of 2: 0103 is read as 01 and 03,
        // not as the 10 in between.
        for (size_t at = 0; at < codes.size(); at += 2) {
            if (equalsNoCase(codes.substr(at, 2), code)) return reply(404, concat("<BlkC>", code));
        }
        return reply(200);
    }

    Fd listener_;
    std::mutex mutex_;
    std::vector<std::string> script_, asked_;
    // Declared last and so destroyed first: the thread is joined while the members it uses still
    // exist.
    std::jthread thread_;
};

class Filter : public WithParentalControls {
protected:
    static constexpr int strict = 1, lenient = 2;

    Filter() {
        configure({{"url_filter_host", "127.0.0.1"},
                   {"url_filter_host_port", std::to_string(ratingPort)},
                   {"url_rating_timeout", "30"},
                   {"user1_name", "kid1"},
                   {"user1_status", "1"},
                   {"user1_catetory_preset", "0"},
                   {"user2_name", "kid2"},
                   {"user2_status", "1"},
                   {"user2_catetory_preset", "2"}});
        bvInitUrlFilterCache(config.pUrlCacheSize);
    }

    // Takes settings all the way: into the stored parameters, from there into the filter's loaded
    // configuration, and then into config, which visit() passes on. Assigning to config directly
    // changes only that last copy.
    void configure(const Params& params, std::string_view module = "url_filtering") {
        setParams(module, params);
        bvLoadUrlFilterConf(bvConfFile);
        CopyUrlConfToLocal(config);
    }

    void logOn(const Pc& pc, int account, SessionMode mode, uint32_t validTime = 0) {
        configure({{"per_user_setting", "1"}});
        ClientParental session{.userIndex = account,
                               .lastActivity = wallClock(),
                               .logonTime = wallClock(),
                               .mode = mode,
                               .validTime = validTime};
        session.userName = format("kid%d", account);
        bvci_SetParental(pc.identity(), session);
    }

    FilterResult visit(std::string_view host, std::string_view target = "/", const Pc& pc = pc1) {
        LanClient client(pc.ip);
        return bvURLFilter(client, {target, host}, config, rating);
    }

    // Categories count from 0 and are not the service's codes: code 3 is category 1, code 11 is
    // category 7.
    static std::string counted(size_t category, std::optional<int> account = {}) {
        UrlFilterStatistic all{};
        bvGetURLStatisticCount(all);
        const CategoryCount count =
            (account ? all.accounts[*account] : all.withoutAccount)[category];
        return format("%u visits, %u blocked", count.visits, count.blocked);
    }

    RatingService service;
    UrlFilterConfig config;
    RatingResult rating{};
};

TEST_F(Filter, RatesAUrlOnceAndCountsEveryVisit) {
    for (const char* target : {"/page?a", "/page?b", "http://elsewhere.test/page"}) {
        EXPECT_EQ(visit(adultSite, target), Block);
        EXPECT_EQ(rating.category, 3u);
        EXPECT_EQ(visit(cleanSite, target), Allow);
    }
    // The adult site's first reply names a code and settles the matter. A 200 without a code does
    // not, so the clean site costs a second question before its result is cached.
    EXPECT_THAT(service.asked(), ElementsAre(adultSite, cleanSite, cleanSite));
    EXPECT_EQ(counted(1), "3 visits, 3 blocked");
    EXPECT_EQ(counted(unusedCategory), "3 visits, 0 blocked");

    // One second past the 3600 that an entry lasts, so /page is rated again. The other path has 81
    // characters, more than a cache key holds, so each of its visits asks.
    sleepFor(3601s);
    const std::string tooLongToCache = "/" + std::string(80, 'p');
    for (const std::string& path : {std::string("/page"), tooLongToCache, tooLongToCache}) {
        EXPECT_EQ(visit(adultSite, path), Block);
        EXPECT_THAT(service.asked(), ElementsAre(adultSite));
    }
    configure({{"drtr_mode", "1"}});
    visit(adultSite);
    EXPECT_THAT(service.asked(), ElementsAre("adult.test dynamically"));
}

TEST_F(Filter, AsksNobodyWhenTheAnswerCannotMatter) {
    EXPECT_EQ(visit(adultSite, "/picture.gif"), Allow);
    EXPECT_EQ(visit("Update.Brisvane.example"), Allow);
    const UrlFilterConfig usual = config;
    config.pUrlFilterEnable = 0;
    EXPECT_EQ(visit(adultSite), Allow);
    config = usual;
    config.defaultPolicy.blocked = {};
    EXPECT_EQ(visit(adultSite), Allow);
    config = usual;
    config.defaultPolicy.schedule.fill(0xFF);
    EXPECT_EQ(visit(adultSite), Allow);
    EXPECT_THAT(service.asked(), IsEmpty());
}

// The exemption of pictures and style sheets looks at the path's real end, however long the path,
// and a path too long for the rating question is rated by the part that fits.
TEST_F(Filter, ALongPathIsJudgedByItsRealEnd) {
    // 1 + 2042 + 4 = 2047: a copy of the path cut to that length would end exactly in .css or .gif
    // and pass for a style sheet or picture, while the real path goes on to /films.
    const std::string padding(2042, 'a');
    for (const std::string& path :
         {concat("/", padding, ".css/../films/"), concat("/", padding, padding, padding),
          concat("http://", adultSite, "/", padding, ".gif;/films")}) {
        EXPECT_EQ(visit(adultSite, path), Block) << path.substr(path.size() - 20);
    }
    EXPECT_EQ(visit(adultSite, concat("/", padding, "/films/../x.css")), Allow);
}

TEST_F(Filter, AHostThatOnlyStartsLikeAServiceHostIsRated) {
    for (const char* host : {"brisvane.example.evil.test", "brisvane.example:80@evil.test", ""}) {
        // Only the scripted 404 can block here, so Block shows that the service was asked and the
        // host was not let through as one of its own.
        service.script({reply(404, "<BlkC>3")});
        EXPECT_EQ(visit(host), Block) << host;
    }
}

TEST_F(Filter, AnAddressIsRatedUnderItsName) {
    EXPECT_EQ(visit("127.000..1"), Allow);
    EXPECT_EQ(service.asked().at(0), "localhost");
    for (const char* host : {"1.2.3", "1.2.3.4.5", "1.2.3.256", "1.2.3.0004", "1.2.3.4:80", ""}) {
        EXPECT_EQ(HostIsIpForm(host), std::nullopt) << host;
    }
}

// Blanks around the host, capitals, the port and one final dot are removed. A second dot and a
// blank inside stay, and the colons between brackets are not taken for the start of a port.
TEST(Host, TakesOneFormHoweverItIsSpelt) {
    const std::pair<const char*, const char*> cases[] = {
        {"adult.example.test", "adult.example.test"},
        {" \tADULT.Example.Test.:80\t ", "adult.example.test"},
        {"adult.example.test.", "adult.example.test"},
        {"adult.example.test..", "adult.example.test."},
        {"adult.example.test:", "adult.example.test"},
        {"10.0.0.1:8080", "10.0.0.1"},
        {"[::1]:80", "[::1]"},
        {"[::1]", "[::1]"},
        {"one two", "one two"},
        {":80", ""},
        {"", ""},
    };
    for (const auto& [host, canonical] : cases) EXPECT_EQ(canonicalHost(host), canonical) << host;
}

TEST(Host, IsTheOneInATargetOfAbsoluteForm) {
    const std::pair<const char*, std::optional<std::string_view>> cases[] = {
        {"http://adult.example.test/films?a", "adult.example.test"},
        {"HTTP://a:80?b", "a:80"},
        {"http://user@a#top", "a"},
        {"svn+ssh://a", "a"},
        {"http:///path", ""},
        {"/films?to=http://a/", std::nullopt},
        {"1http://a/", std::nullopt},
        {"*", std::nullopt},
    };
    for (const auto& [target, host] : cases) EXPECT_EQ(hostOfTarget(target), host) << target;
    EXPECT_EQ(pathOfTarget("HTTP://a/films?b"), "/films?b");
    EXPECT_EQ(pathOfTarget("http://a"), "");
}

// 1b is 27, which the default policy lets through, so the further codes decide. In 1bff03 the
// search passes 1b and ff and finds the blocked 3; in 1b0003 the 00 ends the list and the 3 is not
// reached.
TEST_F(Filter, FurtherCodesDecideFreshAndCachedAlike) {
    const struct {
        const char *host, *tags;
        FilterResult result;
        uint32_t category;
    } cases[] = {
        {"a.test", "<BlkC>1b\n<DomC>1bff03</DomC>", Block, 3},
        {"b.test", "<BlkC>1b\n<DomC>1b0003</DomC>", Allow, 27},
    };
    for (const auto& [host, tags, result, category] : cases) {
        service.script({reply(404, tags)});
        for (int time = 0; time < 2; ++time) {
            EXPECT_EQ(visit(host), result) << host;
            EXPECT_EQ(rating.category, category);
        }
        EXPECT_THAT(service.asked(), ElementsAre(host));
    }
}

TEST_F(Filter, WhatALenientAccountVisitedStaysBlockedForAStrictOne) {
    logOn(pc1, lenient, SessionMode::IdleTimeout);
    logOn(pc2, strict, SessionMode::IdleTimeout);
    const struct {
        const char* path;
        std::vector<std::string> script;
        size_t ratings;
    } cases[] = {
        {"/asked-again", {}, 2},
        {"/named-at-once", {reply(200, "<DomC>0b</DomC>")}, 1},
        {"/second-rating-fails", {reply(200), reply(503)}, 3},
        {"/listed-without-a-code", {reply(404)}, 2},
    };
    for (const auto& [path, script, ratings] : cases) {
        service.script(script);
        // The lenient account's question does not cover code 11, so a plain 200 must not be cached
        // as a clean result for everyone. A further rating finds the code; if that one fails,
        // nothing is cached and the strict account's visit asks again, which makes 3.
        EXPECT_EQ(visit(casinoSite, path, pc1), Allow) << path;
        EXPECT_EQ(visit(casinoSite, path, pc2), BlockUser) << path;
        EXPECT_EQ(rating.category, 11u);
        EXPECT_EQ(visit(casinoSite, path, pc1), Allow) << path;
        EXPECT_EQ(service.asked().size(), ratings) << path;
    }
    EXPECT_EQ(counted(7, lenient), "6 visits, 0 blocked");
    EXPECT_EQ(counted(7, strict), "4 visits, 4 blocked");
}

TEST_F(Filter, AFailedRatingIsDecidedByTheSettingAndNotCached) {
    // Among these, 64 is hexadecimal for 100, which is not accepted as a code, and 100000002 would
    // become 2 if it were cut to 32 bits. The last reply has a good status but is too long.
    for (const std::string& failure :
         {std::string(), std::string("<html>Please top up</html>"), reply(503),
          reply(404, "<BlkC>64"), reply(404, "<BlkC>100000002"),
          reply(200, std::string(2048, ' '))}) {
        for (uint16_t deny : {0, 1}) {
            config.pDenyOnError = deny;
            service.script({failure});
            EXPECT_EQ(visit(cleanSite), deny ? Block : Allow) << failure;
            EXPECT_THAT(service.asked(), ElementsAre(cleanSite));
        }
    }
    config.pBvUrlFilterHostPort = ratingPort + 1;
    EXPECT_EQ(visit(cleanSite), Block);
}

TEST_F(Filter, WithoutTheServicesAddressTheCacheStillDecides) {
    visit(adultSite);
    visit(cleanSite);
    configure({{"url_filter_host", "rating.invalid"}});
    EXPECT_EQ(visit(adultSite), Block);
    EXPECT_EQ(visit(casinoSite), Allow);
    config.pDenyOnError = 1;
    EXPECT_EQ(visit(casinoSite), Block);
    EXPECT_EQ(visit(cleanSite), Allow);

    configure({{"proxy_enable", "1"},
               {"proxy_host", "localhost"},
               {"proxy_port", std::to_string(ratingPort)}},
              "proxy");
    config.pBvUrlFilterHostPort = 80;
    EXPECT_EQ(visit(casinoSite), Block) << "the proxy's address is all that is needed";
}

TEST_F(Filter, AServiceThatNeverFinishesIsHungUpOn) {
    // A byte arrives every 50 ms, so a limit on the silence between bytes would not strike; the 1
    // second has to cover the whole exchange.
    service.script({RatingService::trickle});
    configure({{"url_rating_timeout", "1"}, {"deny_on_error", "1"}});
    EXPECT_EQ(visit(cleanSite), Block);
    // deny_on_error stays 1, so Allow can only come from a real rating and not from the fallback.
    configure({{"url_rating_timeout", "30"}});
    EXPECT_EQ(visit(cleanSite), Allow) << "it serves one peer at a time, so the first has left";
}

TEST_F(Filter, InPerUserModeEveryoneMustLogOnFirst) {
    configure({{"per_user_setting", "1"}});
    // Outside this mode the service's own host and pictures pass without a rating, and pc1 even
    // has an override here; none of these replaces a logon.
    bvci_SetParental(pc1.identity(), {.superuserOverride = 1});
    for (const Pc& pc : {pc1, pc2, stranger}) {
        EXPECT_EQ(visit("brisvane.example", "/logo.gif", pc), NotLoggedOn);
    }
}

TEST_F(Filter, ALogonEndsAsItsModeSays) {
    // The visits come 1800, 3600 and 5401 seconds after the logon. Each visit renews an idle
    // logon, so it survives two gaps of 1800 but not one of 1801. A valid time of 3600 still holds
    // at 3600; one of 1799 is over at the first visit, after which the session is gone. A valid
    // time of 0 and the mode NoLimit set no limit.
    const struct {
        SessionMode mode;
        uint32_t validTime;
        FilterResult after1800, afterAnother1800, afterAnother1801;
    } cases[] = {
        {SessionMode::IdleTimeout, 0, BlockUser, BlockUser, LogonIdle},
        {SessionMode::ValidTime, 3600, BlockUserDenied, BlockUserDenied, LogonExpired},
        {SessionMode::ValidTime, 1799, LogonExpired, NotLoggedOn, NotLoggedOn},
        {SessionMode::ValidTime, 0, BlockUserDenied, BlockUserDenied, BlockUserDenied},
        {SessionMode::NoLimit, 60, BlockUserDenied, BlockUserDenied, BlockUserDenied},
    };
    for (const auto& [mode, validTime, first, second, third] : cases) {
        logOn(pc1, strict, mode, validTime);
        for (const auto& [wait, result] :
             {std::pair{1800s, first}, {1800s, second}, {1801s, third}}) {
            sleepFor(wait);
            EXPECT_EQ(visit(adultSite), result) << int(mode) << " " << validTime;
        }
        EXPECT_EQ(pc1.record().parental.userName.empty(), third != BlockUserDenied);
    }
}

TEST_F(Filter, ALogonToAnAccountThatIsGoneOrDisabledMustBeMadeAgain) {
    // Account 5 is within range but not set up here; -1, 10 and 30000 lie outside the accounts 0
    // to 9.
    for (int account : {-1, 5, 10, 30000}) {
        logOn(pc1, account, SessionMode::NoLimit);
        EXPECT_EQ(visit(adultSite), NotLoggedOn) << account;
    }
    logOn(pc1, strict, SessionMode::NoLimit);
    EXPECT_EQ(visit(adultSite), BlockUserDenied);
    configure({{"user1_status", "0"}});
    EXPECT_EQ(visit(adultSite), NotLoggedOn);
    // Account 1 is enabled again but has another name, so the logon made as kid1 must not pass to
    // it.
    configure({{"user1_status", "1"}, {"user1_name", "grandma"}, {"user1_catetory_preset", "4"}});
    EXPECT_EQ(visit(adultSite), NotLoggedOn);
}

TEST_F(Filter, AParentsOverrideFreesOnePcForItsTime) {
    bvci_SetParental(pc1.identity(),
                     {.validTime = 300, .superuserOverride = 1, .overrideEnd = wallClock() + 300});
    sleepFor(299s);
    EXPECT_EQ(visit(adultSite), Allow);
    EXPECT_EQ(visit(adultSite, "/", pc2), Block);
    // Now the clock equals overrideEnd, and that second no longer belongs to the override. The
    // visit that notices this also clears the flag.
    sleepFor(1s);
    EXPECT_EQ(visit(adultSite), Block);
    EXPECT_EQ(pc1.record().parental.superuserOverride, 0);

    bvci_SetParental(pc1.identity(), {.superuserOverride = 1, .overrideEnd = wallClock()});
    EXPECT_EQ(visit(adultSite), Block) << "an override ends at its end time";
    bvci_SetParental(pc1.identity(), {.validTime = 60, .superuserOverride = 1});
    sleepFor(100000s);
    EXPECT_EQ(visit(adultSite), Allow) << "an override without an end time has none";
}

}  // namespace
}  // namespace qm7
