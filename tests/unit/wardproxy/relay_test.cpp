// One connection through proxy_http, with the test as both the browser and the web server.
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <future>
#include <random>
#include <thread>

#include "bvss/bvAVEnforcer.h"
#include "bvss/bvGetHardwareInfo.h"
#include "bvss/bvPages.h"
#include "bvss/bvURLCache.h"
#include "support/fakes.h"
#include "support/forked.h"
#include "support/parental_fixture.h"
#include "wardproxy/conn.h"
#include "wardproxy/proxy_http.h"

namespace qm7 {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;
using namespace std::string_literals;

const std::string answerHead =
    "HTTP/1.1 200 OKAY\r\nConnection: close\r\nContent-Type: text/html\r\n\r\n";

// Real TCP, for its resets; with small buffers, so that writes come short.
std::pair<Fd, Fd> connectedPair(int buffers = 65536) {
    const auto open = [buffers] {
        Fd fd(socket(AF_INET, SOCK_STREAM, 0));
        const timeval patience{.tv_sec = 30};
        for (int buffer : {SO_SNDBUF, SO_RCVBUF}) {
            setsockopt(fd.get(), SOL_SOCKET, buffer, &buffers, sizeof buffers);
        }
        for (int limit : {SO_SNDTIMEO, SO_RCVTIMEO}) {
            setsockopt(fd.get(), SOL_SOCKET, limit, &patience, sizeof patience);
        }
        return fd;
    };
    Fd listener = open(), near = open();
    sockaddr address;
    socklen_t size = sizeof address;
    listen(listener.get(), 1);
    getsockname(listener.get(), &address, &size);
    EXPECT_EQ(connect(near.get(), &address, size), 0);
    return {std::move(near), Fd(accept(listener.get(), nullptr, nullptr))};
}

// Up to the end of the stream, or `limit` bytes.
std::string receive(const Fd& socket, size_t limit = SIZE_MAX) {
    return readAll(socket.get(), limit).value_or("(reset or timed out)");
}

void send(const Fd& socket, std::string_view bytes) {
    EXPECT_TRUE(sendAll(socket.get(), bytes));
}

std::string noise(size_t size) {
    std::string bytes(size, '\0');
    std::ranges::generate(bytes, std::minstd_rand());
    return bytes;
}

std::string get(std::string_view host, std::string_view target = "/") {
    return concat("GET ", target, " HTTP/1.1\r\nHost: ", host, "\r\n\r\n");
}

std::string postHead(std::string_view host, size_t length) {
    return concat("POST / HTTP/1.1\r\nHost: ", host,
                  format("\r\nContent-Length: %zu\r\n\r\n", length));
}

// The rating service cannot be reached, so only what is cached as bad is blocked.
class Relay : public WithParentalControls {
protected:
    Relay() {
        setParams("url_filtering", {{"url_filter_host", "127.0.0.1"}});
        setParams("avenforcer", {{"url_avserver", "http://dash.test/av"}, {"host_exception", ""}});
        reconnect();
    }

    void reconnect(std::chrono::milliseconds firstHead = peerPatience,
                   const Patience& limits = patience) {
        bvLoadUrlFilterConf(bvConfFile);
        bvave_LoadSettings(bvConfFile);
        bvInitUrlFilterCache(cacheSize);
        for (const char* host : {"bad.test", "198.51.100.7"}) {
            bvUrlCacheAddNode(cacheSize, *RemoveOptionalArgInURL(host, "/"), 3600, {3});
        }
        Fd fromBrowser, toServer;
        std::tie(browser, fromBrowser) = connectedPair(browserBuffers);
        std::tie(server, toServer) = connectedPair();
        proxy.emplace([&] {
            browser.reset();
            server.reset();
            proxy_http({fromBrowser.get(), pc1.ip}, {toServer.get(), {198, 51, 100, 7}},
                       Deadline(firstHead), limits);
            return 0;
        });
    }

    static constexpr uint32_t cacheSize = 500;
    int browserBuffers = 65536;
    Fd browser, server;
    std::optional<Forked> proxy;
};

TEST_F(Relay, CarriesLargeBodiesBothWaysAtOnce) {
    std::string request = postHead("ok.test", 8 << 20) + noise(8 << 20);
    // Several requests lie in the proxy's buffer while the server is not reading.
    for (size_t size = 1; size < 20'000; size += 97) {
        request += postHead("ok.test", size) + noise(size) + get("ok.test", std::string(size, '/'));
    }
    auto upload = std::async([&] { send(browser, request); });
    auto download = std::async([&] { return receive(browser); });

    // The server reads nothing until its whole answer is out.
    const std::string answer = noise(9 << 20);
    send(server, answer);
    EXPECT_TRUE(receive(server, request.size()) == request);
    server.reset();
    EXPECT_TRUE(download.get() == answer);
    browser.reset();
    EXPECT_EQ(proxy->wait(), 0);
}

TEST_F(Relay, AnswersAClientThatHasFinishedSending) {
    const std::string request = postHead("ok.test", 50'000) + noise(50'000);
    send(browser, request);
    shutdown(browser.get(), SHUT_WR);

    EXPECT_TRUE(receive(server, request.size()) == request);
    send(server, "answer");
    server.reset();
    EXPECT_EQ(receive(browser), "answer");
}

TEST_F(Relay, PassesOnTheRefusalOfAnUploadThatIsStillComing) {
    // The body stops short of its length, and the browser sends nothing more while the refusal
    // comes: a send of its own would take the reset for itself, and its read would see an end.
    send(browser, postHead("ok.test", 4 << 20) + noise(32 << 10));
    receive(server, 1000);
    const std::string refusal = "HTTP/1.1 413 Too Large\r\n\r\n";
    send(server, refusal);
    server.reset();  // With unread input, so the proxy gets a reset, and passes it on.

    EXPECT_EQ(receive(browser, refusal.size()), refusal);
    EXPECT_EQ(receive(browser), "(reset or timed out)");
}

// The server sees nothing that reads as the client leaving while it owes an answer: a server may
// stop sending one when it does. The page, the refusal or the end follows once the answer is whole.
TEST_F(Relay, PutsTheBlockPageBehindTheAnswersToEarlierRequests) {
    const std::string first = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst";
    const struct {
        std::string behind;
        bool clientEnds;
        testing::Matcher<std::string> shown;
    } cases[] = {
        {get("bad.test", "http://bad.test/?<i>") + get("ok.test", "/3"), false,
         AllOf(StartsWith(first + answerHead), HasSubstr("<b>http://bad.test/?&lt;i&gt;</b>"),
               HasSubstr("<b>Pornography</b>"))},
        {"GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", false,
         first + "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
        {"\r\n", true, testing::Eq(first)},
    };
    for (const auto& [behind, clientEnds, shown] : cases) {
        reconnect();
        send(browser, get("ok.test") + behind);
        if (clientEnds) shutdown(browser.get(), SHUT_WR);
        EXPECT_EQ(receive(server, get("ok.test").size()), get("ok.test"));
        EXPECT_FALSE(waitFor(server.get(), POLLIN, std::chrono::milliseconds(300))) << behind;
        send(server, first);
        EXPECT_THAT(receive(browser), shown);
    }
}

// A request cut short behind another: its end goes on only once the answer before it is whole, as
// a server may take it for the client leaving, and nothing that completes it ever goes on.
TEST_F(Relay, EndsACutRequestOnlyOnceTheAnswersBeforeItAreWhole) {
    const std::string first = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst";
    const std::string chunked =
        "POST / HTTP/1.1\r\nHost: ok.test\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        std::string cut, goesOn;
        bool clientEnds = false;
    } cases[] = {
        {chunked + "zz\r\n0\r\n\r\n", chunked},
        {chunked + "2\r\nab\n0\r\n\r\n", chunked + "2\r\nab"},
        // The last chunk waits for its trailers to end well.
        {chunked + "0\r\n: x\r\n\r\n", chunked},
        {postHead("ok.test", 10) + "abc", postHead("ok.test", 10) + "abc", true},
    };
    for (const auto& [cut, goesOn, clientEnds] : cases) {
        reconnect();
        send(browser, get("ok.test") + cut);
        if (clientEnds) shutdown(browser.get(), SHUT_WR);
        const std::string sent = get("ok.test") + goesOn;
        EXPECT_EQ(receive(server, sent.size()), sent);
        EXPECT_FALSE(waitFor(server.get(), POLLIN, std::chrono::milliseconds(300))) << cut;
        send(server, first);
        EXPECT_EQ(receive(server), "") << cut;
        const std::string refusal = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
        send(server, refusal);
        server.reset();
        EXPECT_EQ(receive(browser), first + refusal);
    }
}

TEST_F(Relay, SendsTheServerNothingOfARefusedRequest) {
    const auto page = StartsWith(answerHead);
    const auto refusal =
        testing::Eq("HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    const std::pair<std::string, testing::Matcher<std::string>> cases[] = {
        {postHead("bad.test", 1 << 20) + noise(1 << 20), page},
        {"GET / HTTP/1.0\r\n\r\n", page},  // Judged by the server's address.
        {get("BAD.Test.:80"), page},
        {"GET / HTTP/1.1\r\nHost:\tbad.test\t\r\n\r\n", page},
        {get("bad.test:80", "http://Bad.Test./"), page},
        {"GET / HTTP/1.1\r\nHost: ok.test\r\nHost: bad.test\r\n\r\n", refusal},
        {get("ok.test", "http://bad.test/"), refusal},
        {get(std::string(254, 'a') + ".bad.test"), refusal},
        {"connect bad.test:80 HTTP/1.1\r\n\r\n", refusal},
        {"head / HTTP/1.1\r\nHost: ok.test\r\n\r\n", refusal},
        {"POST / HTTP/1.1\r\nHost: ok.test\r\nContent-Length: -5\r\n\r\n", refusal},
        {"GET http://bad.test/ HTTP/1.1\r\nHost: ok.test\r\nX: \0\r\n\r\n"s, refusal},
    };
    for (const auto& [request, answer] : cases) {
        reconnect();
        send(browser, request);
        EXPECT_THAT(receive(browser), answer) << request.substr(0, 60);
        browser.reset();
        EXPECT_EQ(receive(server), "");
    }
}

// Whatever comes before it, a head that is not whole in time ends the connection; once it is
// whole, the server has all the time that an answer needs.
TEST_F(Relay, GivesTheFirstHeadALimitAndItsAnswerNone) {
    constexpr auto limit = std::chrono::milliseconds(300);
    const std::string_view head = "GET / HTTP/1.1\r\nHost: ok.test\r\n";
    for (const size_t dribbled : {0, 16, 1}) {
        reconnect(limit);
        const auto start = std::chrono::steady_clock::now();
        for (const char byte : head.substr(0, dribbled)) {
            send(browser, std::string(1, byte));
            std::this_thread::sleep_for(limit / 10);
        }
        send(browser, head.substr(dribbled));
        EXPECT_EQ(receive(browser), "") << dribbled;
        EXPECT_GE(std::chrono::steady_clock::now() - start, limit);
        browser.reset();
        EXPECT_EQ(receive(server), "") << dribbled;
    }

    reconnect(limit);
    send(browser, get("ok.test"));
    EXPECT_EQ(receive(server, get("ok.test").size()), get("ok.test"));
    std::this_thread::sleep_for(2 * limit);
    send(server, "late answer");
    server.reset();
    EXPECT_EQ(receive(browser), "late answer");
}

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Short enough for a test, and far enough apart to tell which one held.
constexpr Patience shortPatience{.requestHead = milliseconds(300),
                                 .bodyStalls = milliseconds(300),
                                 .underWay = milliseconds(5000),
                                 .nextRequest = milliseconds(300)};

// However long the server pauses within an answer, the answer arrives whole; only once it is
// whole may the kept-alive connection idle no longer than the short limit.
TEST_F(Relay, WaitsOutPausesInAnAnswerAndThenOnlyTheShortLimit) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string continuePost =
        "POST / HTTP/1.1\r\nHost: ok.test\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n"
        "body";
    struct Case {
        std::string request, first, second;
        bool untilClose = false;
    };
    const Case cases[] = {
        {get("ok.test"), ok + "Content-Length: 10\r\n\r\nhello", "world"},
        {get("ok.test"), ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
         "5\r\nworld\r\n0\r\n\r\n"},
        {get("ok.test"), ok + "\r\nhello", "world", true},
        {get("ok.test"), ok + "Content-Length: 0\r\n", "\r\n"},
        {continuePost, "HTTP/1.1 100 Continue\r\n\r\n", ok + "Content-Length: 0\r\n\r\n"},
        {"HEAD / HTTP/1.1\r\nHost: ok.test\r\n\r\n" + get("ok.test"),
         ok + "Content-Length: 1000\r\n\r\n" + ok + "Content-Length: 3\r\n\r\nab", "c"},
    };
    for (const auto& [request, first, second, untilClose] : cases) {
        reconnect(peerPatience, shortPatience);
        send(browser, request);
        EXPECT_EQ(receive(server, request.size()), request);
        send(server, first);
        EXPECT_EQ(receive(browser, first.size()), first);
        std::this_thread::sleep_for(3 * shortPatience.nextRequest);
        send(server, second);
        if (untilClose) server.reset();

        const auto answered = Clock::now();
        EXPECT_EQ(receive(browser, first.size() + second.size()), second) << first;
        EXPECT_EQ(receive(browser), "");
        const auto closed = Clock::now() - answered;
        if (!untilClose) {
            EXPECT_GE(closed, shortPatience.nextRequest) << first;
        }
        EXPECT_LT(closed, shortPatience.underWay / 2) << first;
    }
}

// While the server owes an answer, the proxy waits on the server: what the client sends meanwhile,
// an empty line or the start of the next head or body, starts no clock of the client's. Its time
// starts once the answer is whole.
TEST_F(Relay, ChargesTheClientNothingWhileTheServerOwesAnAnswer) {
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello";
    const std::string behind[] = {"\r\n", "\n", "GET / HTTP/1.1\r\n", "GET / HT",
                                  postHead("ok.test", 5) + "ab"};
    for (const std::string& request : {get("ok.test"), postHead("ok.test", 3) + "abc"}) {
        for (const std::string& after : behind) {
            reconnect(peerPatience, shortPatience);
            send(browser, request);
            EXPECT_EQ(receive(server, request.size()), request);
            send(browser, after);
            send(server, answer);
            EXPECT_EQ(receive(browser, answer.size()), answer);
            std::this_thread::sleep_for(3 * shortPatience.requestHead);
            send(server, "world");

            const auto answered = Clock::now();
            EXPECT_EQ(receive(browser), "world") << request << " then " << after;
            const auto closed = Clock::now() - answered;
            EXPECT_GE(closed, shortPatience.requestHead) << after;
            EXPECT_LT(closed, shortPatience.underWay / 2) << after;
        }
    }
}

// While a peer owes the proxy something, the proxy waits on that peer alone: a silent server, or a
// client that takes none of its answer, has the limit from its own last move, however many empty
// lines the client sends meanwhile, which go nowhere.
TEST_F(Relay, RenewsNoWaitOnAPeerForBytesThatItKeeps) {
    constexpr Patience limits{.requestHead = milliseconds(5000),
                              .bodyStalls = milliseconds(5000),
                              .underWay = milliseconds(600),
                              .nextRequest = milliseconds(5000)};
    browserBuffers = 4096;
    for (const size_t answer : {0, 4 << 20}) {
        reconnect(peerPatience, limits);
        send(browser, get("ok.test"));
        EXPECT_EQ(receive(server, get("ok.test").size()), get("ok.test"));
        auto answering = std::async(std::launch::async, [&] {
            if (answer == 0) return true;
            const std::string head =
                format("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n", answer);
            return sendAll(server.get(), head + noise(answer));
        });
        // Until the proxy resets the connection.
        const auto start = Clock::now();
        while (Clock::now() - start < 10 * limits.underWay &&
               ::send(browser.get(), "\r\n", 2, MSG_NOSIGNAL) == 2) {
            std::this_thread::sleep_for(limits.underWay / 6);
        }
        EXPECT_EQ(errno, ECONNRESET) << answer;
        const auto ended = Clock::now() - start;
        EXPECT_GE(ended, limits.underWay) << answer;
        EXPECT_LT(ended, 3 * limits.underWay) << answer;
        server.reset();
        answering.get();
    }
}

// A server may refuse an upload before it has read the body, and pause in its answer: the client
// holds back the rest, and the answer arrives whole. The rest of the body is then for nobody.
TEST_F(Relay, WaitsForAnAnswerThatComesBeforeTheBody) {
    reconnect(peerPatience, shortPatience);
    send(browser, postHead("ok.test", 4 << 20) + noise(1000));
    receive(server, 1000);
    const std::string refusal = "HTTP/1.1 413 Too Large\r\nContent-Length: 10\r\n\r\nhalf";
    send(server, refusal);
    EXPECT_EQ(receive(browser, refusal.size()), refusal);
    std::this_thread::sleep_for(3 * shortPatience.bodyStalls);
    send(server, "-whole");
    EXPECT_EQ(receive(browser), "-whole");
}

// The proxy decides from the head alone, so a client that waits for "100 Continue" gets the page
// at once, without sending its body.
TEST_F(Relay, AnswersABlockedUploadThatAwaitsContinueAtOnce) {
    for (const std::string_view expect : {"100-continue", "100-Continue "}) {
        reconnect();
        const auto asked = Clock::now();
        send(browser, concat("POST / HTTP/1.1\r\nHost: bad.test\r\nExpect: ", expect,
                             "\r\nContent-Length: 5\r\n\r\n"));
        EXPECT_THAT(receive(browser), AllOf(StartsWith(answerHead), HasSubstr("Pornography")));
        EXPECT_LT(Clock::now() - asked, peerPatience / 4) << expect;
        browser.reset();
        EXPECT_EQ(receive(server), "");
    }
}

// A client that has finished sending gets its answers, and the end once they are whole.
TEST_F(Relay, EndsWithTheLastAnswerOnceTheClientIsDone) {
    reconnect(peerPatience, shortPatience);
    const std::string request = get("ok.test") + get("ok.test", "/2");
    send(browser, request);
    shutdown(browser.get(), SHUT_WR);
    EXPECT_EQ(receive(server, request.size()), request);
    const std::string answer = "HTTP/1.1 204 No Content\r\n\r\n";
    send(server, answer);
    std::this_thread::sleep_for(3 * shortPatience.nextRequest);
    send(server, answer);
    EXPECT_EQ(receive(browser), answer + answer) << "with the server still open";
}

// A body may keep the proxy waiting on its client no longer than a head may, in stalls or in a
// drip; a server that does not read holds up the client, and the next head, for as long as it
// likes.
TEST_F(Relay, DropsABodyThatStallsButWaitsForAServerThatDoesNotRead) {
    for (const milliseconds drip : {shortPatience.underWay, milliseconds(40)}) {
        reconnect(peerPatience, shortPatience);
        const auto start = Clock::now();
        send(browser, postHead("ok.test", 1000));
        // Until the proxy ends its side.
        while (!waitFor(browser.get(), POLLIN, drip)) send(browser, "b");
        const auto dropped = Clock::now() - start;
        EXPECT_EQ(receive(browser), "") << drip.count();
        EXPECT_GE(dropped, shortPatience.bodyStalls);
        EXPECT_LT(dropped, 3 * shortPatience.bodyStalls) << drip.count();
    }

    reconnect(peerPatience, shortPatience);
    const std::string upload = postHead("ok.test", 4 << 20) + noise(4 << 20) + get("ok.test");
    auto sending = std::async([&] { send(browser, upload); });
    std::this_thread::sleep_for(4 * shortPatience.bodyStalls);
    EXPECT_TRUE(receive(server, upload.size()) == upload);
    sending.get();
}

// The browser learns how the server's answer ended: a page or a refusal follows only an answer that
// ended by its framing, and an answer cut short ends in a reset, never in an orderly close.
TEST_F(Relay, EndsTheConnectionTheWayTheAnswerEnded) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string blocked = get("bad.test"),
                      refused = "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n";
    const std::string reset = "(reset or timed out)";
    const struct {
        std::string answer, next;
        bool serverResets;
        std::string after;  // What the browser gets behind the answer.
    } cases[] = {
        {ok + "Content-Length: 5\r\n\r\nfirst", blocked, false, "page"},
        {ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nfirst\r\n0\r\n\r\n", refused, false,
         "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
        {ok + "\r\nuntil the close", blocked, false, ""},
        {ok + "\r\nuntil the close", refused, false, ""},
        {ok + "Content-Length: 10\r\n\r\nhalf", blocked, false, reset},
        {ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nfirst\r\n", blocked, false, reset},
        {ok + "Content-Len", blocked, false, reset},
        {ok + "\r\nuntil the close", blocked, true, reset},
        {ok + "Content-Length: 5\r\n\r\nfirst", get("ok.test", "/2"), true, reset},
    };
    for (const auto& [answer, next, serverResets, after] : cases) {
        reconnect();
        send(browser, get("ok.test") + next);
        EXPECT_EQ(receive(server, get("ok.test").size()), get("ok.test"));
        send(server, answer);
        if (serverResets) {
            const linger now{.l_onoff = 1, .l_linger = 0};
            setsockopt(server.get(), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        }
        server.reset();
        EXPECT_EQ(receive(browser, answer.size()), answer);
        const std::string rest = receive(browser);
        if (after == "page") {
            EXPECT_THAT(rest, AllOf(StartsWith(answerHead), HasSubstr("<b>Pornography</b>")));
        } else {
            EXPECT_EQ(rest, after) << answer << " then " << next.substr(0, 20);
        }
    }
}

// Where the proxy gives up on an answer, the browser is reset; where it gives up on a browser that
// is slow to send its next head, the end is orderly.
TEST_F(Relay, ResetsTheBrowserWhenItGivesUpOnTheAnswer) {
    constexpr Patience limits{.requestHead = milliseconds(300),
                              .bodyStalls = milliseconds(300),
                              .underWay = milliseconds(300),
                              .nextRequest = milliseconds(300)};
    const std::string half = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf";
    for (const std::string& answer : {half, "HTTP/1.1 200 OK\r\n\r\nuntil the close"s, ""s}) {
        reconnect(peerPatience, limits);
        send(browser, get("ok.test"));
        send(server, answer);
        EXPECT_EQ(receive(browser, answer.size()), answer);
        EXPECT_EQ(receive(browser), "(reset or timed out)") << answer;
    }
    reconnect(peerPatience, limits);
    send(browser, get("ok.test") + "GET / HTTP/1.1\r\n");
    send(server, "HTTP/1.1 204 No Content\r\n\r\n");
    EXPECT_EQ(receive(browser), "HTTP/1.1 204 No Content\r\n\r\n");
}

// Once the browser has finished sending and the answer is whole, the browser gets every byte
// however slowly it reads; the closing limit starts when the last has gone.
TEST_F(Relay, GivesASlowReaderEveryByteBeforeTheClosingLimit) {
    Patience limits = shortPatience;
    limits.closing = milliseconds(100);
    browserBuffers = 4096;
    reconnect(peerPatience, limits);
    send(browser, get("ok.test"));
    shutdown(browser.get(), SHUT_WR);
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Length: 114688\r\n\r\n" + noise(112 << 10);
    auto answering = std::async([&] { send(server, answer); });

    std::string received;
    // 50 KB/s: the proxy's last piece, of about 16 KB, takes longer than the limit.
    std::array<char, 1024> piece;
    for (ssize_t count; (count = recv(browser.get(), piece.data(), piece.size(), 0)) > 0;) {
        received.append(piece.data(), count);
        std::this_thread::sleep_for(milliseconds(20));
    }
    answering.get();
    EXPECT_EQ(received.size(), answer.size());
    EXPECT_TRUE(received == answer);
}

// A server that switches protocols to anything but the WebSocket that the request offered could
// carry requests that nobody rates: nothing of that answer reaches the browser, which sees its
// head cut short by a reset, and no page follows.
TEST_F(Relay, EndsTheConnectionWhereAServerSwitchesUnasked) {
    const std::string h2c =
        "GET / HTTP/1.1\r\nHost: ok.test\r\nConnection: Upgrade, HTTP2-Settings\r\n"
        "Upgrade: h2c\r\nHTTP2-Settings: AAMAAABkAAQCAAAAAAIAAAAA\r\n\r\n";
    const std::string webSocket =
        "GET / HTTP/1.1\r\nHost: ok.test\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n";
    const std::string switched = "HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\n";
    const struct {
        std::string request, forwarded, answer;
    } cases[] = {
        {h2c, get("ok.test"), switched + "Upgrade: h2c\r\n\r\n"},
        {get("ok.test"), get("ok.test"), switched + "Upgrade: websocket\r\n\r\n"},
        {webSocket, webSocket, switched + "Upgrade: h2c\r\n\r\n"},
    };
    for (const auto& [request, forwarded, answer] : cases) {
        reconnect();
        send(browser, request);
        EXPECT_EQ(receive(server, forwarded.size()), forwarded);
        send(browser, get("bad.test"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        send(server, answer + "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n");
        std::string shown;
        std::array<char, 4096> piece;
        ssize_t count;
        while ((count = recv(browser.get(), piece.data(), piece.size(), 0)) > 0) {
            shown.append(piece.data(), count);
        }
        EXPECT_TRUE(count < 0 && errno == ECONNRESET) << answer;
        EXPECT_TRUE(answer.starts_with(shown) && !contains(shown, "\r\n\r\n")) << shown;
        EXPECT_EQ(receive(server), "") << answer;
    }
}

// A server that agrees to a CONNECT, or switches protocols, gets what follows unfiltered; one that
// refuses a CONNECT reads what follows as the next request, and so does the proxy.
TEST_F(Relay, TunnelsOnlyWhereTheServerAgrees) {
    const std::string connect = "CONNECT bad.test:80 HTTP/1.1\r\nHost: bad.test:80\r\n\r\n";
    const std::string upgrade =
        "GET /chat HTTP/1.1\r\nHost: ok.test\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n";
    const std::string behind = get("bad.test") + "\x16\x03\x01";
    const struct {
        std::string request, answer;
        bool tunnels;
    } cases[] = {
        {connect, "HTTP/1.1 200 Connection established\r\n\r\n", true},
        {connect, "HTTP/1.1 100 Wait\r\n\r\nHTTP/1.0 204 Fine\r\nX: y\r\n\r\n", true},
        {upgrade, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n", true},
        {connect, "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 2\r\n\r\nno", false},
        // These run until the server closes, so no page may follow them.
        {connect, "HTTP/1.1 400 Bad Request\r\n\r\n", false},
        {connect, "what\r\n", false},
    };
    for (const auto& [request, answer, tunnels] : cases) {
        reconnect();
        // A client that asks to switch protocols speaks the new one only once the server has.
        const bool isUpgrade = request == upgrade;
        send(browser, isUpgrade ? request : request + behind);
        EXPECT_EQ(receive(server, request.size()), request);
        send(server, answer);
        if (tunnels) {
            EXPECT_EQ(receive(browser, answer.size()), answer);
            if (isUpgrade) send(browser, behind);
            EXPECT_EQ(receive(server, behind.size()), behind) << answer;
            send(server, "\x17 from the server");
            EXPECT_EQ(receive(browser, 17), "\x17 from the server");
        } else if (answer.find("Length") != answer.npos) {
            server.reset();
            EXPECT_THAT(receive(browser),
                        AllOf(StartsWith(answer), HasSubstr("<b>Pornography</b>")))
                << answer;
        } else {
            server.reset();
            EXPECT_EQ(receive(browser), answer);
        }
    }
}

TEST_F(Relay, HoldsWhatFollowsAConnectUntilTheServerAnswers) {
    send(browser, "CONNECT ok.test:80 HTTP/1.1\r\n\r\n" + get("ok.test"));
    EXPECT_EQ(receive(server, 31), "CONNECT ok.test:80 HTTP/1.1\r\n\r\n");
    pollfd more{server.get(), POLLIN, 0};
    EXPECT_EQ(poll(&more, 1, 300), 0);
}

TEST_F(Relay, NamesTheRouterOnlyInTheDashboardsOwnRequest) {
    const std::string popup = concat("/av", boxIdentityPlaceholder);
    const std::string others = get("evil.test", popup) + get("dash.test.evil.test", popup) +
                               get("dash.test", "/x" + popup) +
                               get("dash.test", "/av?" + std::string(60, 'q'));
    send(browser, others);
    EXPECT_EQ(receive(server, others.size()), others);
    EXPECT_EQ(pc1.record().times.dashboardVisited, 0u);

    const std::string named = get("Dash.Test.:80", "/av?BOXID=" + bvGetBoxID() + "&VID=QVN2203718");
    send(browser, get("Dash.Test.:80", popup));
    EXPECT_EQ(receive(server, named.size()), named);
    EXPECT_EQ(pc1.record().times.dashboardVisited, 1u);
}

TEST(ConnPool, GivesUpOnSilence) {
    const auto [near, far] = connectedPair();
    bvConn conn(near.get(), byLine, [](std::string_view) { return false; });
    bvConnPool pool{.idleLimit = std::chrono::milliseconds(20)};
    bvConnPoolInsertConn(pool, conn);
    send(far, "half a line");
    EXPECT_EQ(connpool_loop(pool), LoopEnd::TimedOut);

    send(far, "\n");
    EXPECT_TRUE(connpool_remove_conn(pool, conn));
    EXPECT_EQ(connpool_loop(pool), LoopEnd::TimedOut);
}

TEST(ConnPool, TakesNoSlowReaderForSilence) {
    const auto pair = connectedPair();
    bvConn conn(pair.first.get(), asItComes, [](std::string_view) { return true; });
    bvConnPool pool{.idleLimit = std::chrono::milliseconds(1)};
    bvConnPoolInsertConn(pool, conn);
    const std::string answer = noise(1 << 20);
    bvConnSend(conn, answer);
    auto download = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(100 * pool.idleLimit);
        return receive(pair.second);
    });

    connpool_loop(pool);
    shutdown(conn.fd, SHUT_WR);
    EXPECT_TRUE(download.get() == answer);
}

}  // namespace
}  // namespace qm7
