#include <gmock/gmock.h>

#include "base/strings.h"
#include "wardproxy/http_request.h"

namespace qm7 {
namespace {

using namespace std::string_literals;

struct Reading {
    // "<host url>" for a head, "." for a request's end, "!" for a refusal, "?" for a bad request,
    // "?501" for one in a coding that the proxy does not pass.
    std::string story;
    std::string forwarded;  // What a proxy that allows everything would send on.
};

// With the bytes arriving `step` at a time.
Reading read(std::string_view bytes, size_t step) {
    RequestReader reader;
    Reading reading;
    for (size_t arrived = 0; !bytes.empty();) {
        const auto piece = nextPiece(bytes.substr(0, arrived), reader.framing());
        if (piece.empty()) {
            if (arrived >= bytes.size()) break;
            arrived += step;
            continue;
        }
        bytes.remove_prefix(piece.size());
        arrived -= piece.size();

        const RequestPart part = reader.take(piece);
        if (part == RequestPart::Nothing) continue;
        if (part == RequestPart::Invalid) return {reading.story + "!", reading.forwarded};
        if (part == RequestPart::Bad) return {reading.story + "?", reading.forwarded};
        if (part == RequestPart::Unsupported) return {reading.story + "?501", reading.forwarded};
        if (part == RequestPart::Head) {
            reading.story += concat("<", reader.host(), " ", reader.url(), ">");
        }
        reading.forwarded += part == RequestPart::Head ? reader.head() : reader.body();
        if (reader.requestComplete()) reading.story += ".";
    }
    return reading;
}

const std::string next = "GET /next HTTP/1.1\r\nHost: n\r\n\r\n";
const std::string post = "POST / HTTP/1.1\r\nHost: h\r\n";
const std::string chunked = post + "Transfer-Encoding: Chunked \r\n\r\n";
// How the framing of a body goes on, whatever its spelling.
const std::string plainChunked = post + "Transfer-Encoding: chunked\r\n\r\n";

// 253 characters in labels of 63, with a trailing dot.
const std::string longestName = concat(std::string(63, 'a'), ".", std::string(63, 'b'), ".",
                                       std::string(63, 'c'), ".", std::string(61, 'd'), ".");

TEST(RequestReader, FindsEachRequestHoweverTheBytesAreSplit) {
    const std::string longUrl = "/" + std::string(3000, 'u') + ".css/../films/";
    const struct {
        std::string request, story;
        std::string forwarded = request;
    } cases[] = {
        {"get /a HTTP/1.0\r\nhost:  one \r\nX-1:\r\n\r\n", "<one /a>."},
        {"GET / HTTP/1.1\r\nHost:\tOne.Example.:80 \r\n\r\n", "<one.example />."},
        {"GET / HTTP/1.1\r\nHost: [::1]:8080\r\nConnection: keep-alive\r\n\r\n", "<[::1] />."},
        {"GET / HTTP/1.1\r\nHost: A_b-1.c:\r\nUser-Agent: \xC3\xA9\t(x)\r\n\r\n", "<a_b-1.c />."},
        {"GET HTTP://Two./a?b HTTP/1.1\r\nHost: two\r\n\r\n", "<two HTTP://Two./a?b>."},
        {"GET https://two:1 HTTP/1.1\r\nHost: TWO.:1\r\n\r\n", "<two https://two:1>."},
        {"GET http://two:80/ HTTP/1.1\r\nHost: two\r\n\r\n", "<two http://two:80/>."},
        {"GET https://two/ HTTP/1.1\r\nHost: two:443\r\n\r\n", "<two https://two/>."},
        {"GET http://[::1]:/ HTTP/1.1\r\nHost: [::1]:080\r\n\r\n", "<[::1] http://[::1]:/>."},
        {"OPTIONS * HTTP/1.9\r\n\r\n", "< *>."},
        {"GET / HTTP/1.0\r\n\r\n", "< />."},
        {"GET " + longUrl + " HTTP/1.1\r\n\r\n", "< " + longUrl + ">."},
        {concat("GET / HTTP/1.1\r\nHost: ", longestName, ":65535\r\n\r\n"),
         concat("<", longestName.substr(0, 253), " />.")},
        // A method that is neither CONNECT nor HEAD, however servers spell it.
        {"get / HTTP/1.1\r\nHost: h\r\n\r\n", "<h />."},
        {"HEADER / HTTP/1.1\r\nHost: h\r\n\r\n", "<h />."},
        {post + "Content-Length: 0\r\n\r\n", "<h />."},
        // A length goes on in plain decimal, which no server reads as octal.
        {post + "content-length: 31 \r\n\r\n" + next, "<h />.",
         post + "Content-Length: 31\r\n\r\n" + next},
        {post + "CONTENT-LENGTH:\t0031\r\nX: y\r\n\r\n" + next, "<h />.",
         post + "Content-Length: 31\r\nX: y\r\n\r\n" + next},
        {post + "Content-Length:000\r\n\r\n", "<h />.", post + "Content-Length: 0\r\n\r\n"},
        // Chunks go on as "chunked" in small letters, without extensions, leading zeros or trailer
        // fields.
        {chunked + "1F\r\n" + next + "\r\n2\r\n\r\n\r\n0\r\n\r\n", "<h />.",
         plainChunked + "1F\r\n" + next + "\r\n2\r\n\r\n\r\n0\r\n\r\n"},
        {chunked + "1F;x=y\r\n" + next + "\r\n0\r\nTrailer: t\r\nAB: /x HTTP/1.1\r\n\r\n", "<h />.",
         plainChunked + "1F\r\n" + next + "\r\n0\r\n\r\n"},
        {post + "transfer-encoding:\tCHUNKED\r\n\r\n001f \t;a=\"b;c\";d\r\n" + next +
             "\r\n000\r\n\r\n",
         "<h />.", plainChunked + "1f\r\n" + next + "\r\n0\r\n\r\n"},
    };
    for (const auto& [request, story, forwarded] : cases) {
        for (size_t step : {1, 2, 7, 10'000}) {
            const Reading reading = read(request + next, step);
            EXPECT_EQ(reading.story, story + "<n /next>.") << request << step;
            EXPECT_EQ(reading.forwarded, forwarded + next) << step;
        }
    }
    EXPECT_EQ(read("\r\n\n" + next, 1).forwarded, next);
}

TEST(RequestReader, FindsABadRequestInAHeadWithTwoHosts) {
    for (const char* hosts :
         {"Host: a\r\nHost: a\r\n", "Host:\r\nhost: a\r\n", "HOST: a\r\nX: y\r\nHost: b\r\n"}) {
        const std::string bad = concat("GET http://a/ HTTP/1.1\r\n", hosts, "\r\n");
        EXPECT_EQ(read(next + bad + next, 3).story, "<n /next>.?") << hosts;
    }
}

// What follows a CONNECT is the next request until the server agrees to the tunnel.
TEST(RequestReader, ReadsAConnectAsAHeadAndNothingInATunnel) {
    EXPECT_EQ(read("CONNECT H.:443 HTTP/1.1\r\nHost: x\r\n\r\n" + next, 5).story,
              "<h H.:443>.<n /next>.");
    EXPECT_EQ(read("CONNECT [::1]:443 HTTP/1.1\r\n\r\n", 5).story, "<[::1] [::1]:443>.");
    for (const char* bad :
         {"CONNECT h HTTP/1.1\r\n\r\n", "CONNECT [::1] HTTP/1.1\r\n\r\n",
          "CONNECT h:1:2 HTTP/1.1\r\n\r\n", "CONNECT http://h:80/ HTTP/1.1\r\n\r\n",
          "CONNECT h:80 HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc",
          "CONNECT h:80 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"}) {
        EXPECT_EQ(read(bad, 5).story, "?") << bad;
    }

    RequestReader reader;
    for (const char* line : {"CONNECT h:443 HTTP/1.1\r\n", "\r\n"}) (void)reader.take(line);
    ASSERT_TRUE(reader.isConnect());
    reader.tunnel();
    EXPECT_EQ(reader.framing().mode, ConnMode::Count);
    EXPECT_EQ(reader.take(next + "\x16 no line end"), RequestPart::Tunnel);
    EXPECT_FALSE(reader.requestComplete());
}

// The largest length and chunk that a reader which holds them in 32 bits reads alike.
TEST(RequestReader, CountsABodyAsLongAs32BitsHold) {
    for (const std::string framing : {"Content-Length: 4294967295\r\n\r\n",
                                      "Transfer-Encoding: chunked\r\n\r\n00000000FFFFFFFF\r\n"}) {
        RequestReader reader;
        RequestPart last{};
        const std::string request = concat("PUT / HTTP/1.1\r\n", framing);
        for (std::string_view rest = request; !rest.empty();) {
            const auto piece = nextPiece(rest, reader.framing());
            last = reader.take(piece);
            rest.remove_prefix(piece.size());
        }
        if (last == RequestPart::Body) {
            EXPECT_EQ(reader.body(), "FFFFFFFF\r\n");
        }
        const std::string block(connCapacity, '\n');
        uint64_t taken = 0;
        while (reader.framing().mode == ConnMode::Count) {
            const auto piece = nextPiece(block, reader.framing());
            ASSERT_EQ(reader.take(piece), RequestPart::Body);
            taken += piece.size();
        }
        EXPECT_EQ(taken, 4294967295u) << framing;
    }
}

// A server may switch protocols only to WebSocket, which browsers ask for in one way. Any other
// offer (h2c, whose requests nobody would rate) is taken out, and the server answers over HTTP/1.1.
TEST(RequestReader, TakesEveryOfferToSwitchButWebSocketOutOfTheHead) {
    const std::string start = "GET / HTTP/1.1\r\nHost: h\r\n", plain = start + "\r\n";
    const std::string webSocket = "Connection: keep-alive,Upgrade\r\nUpgrade: WebSocket\r\n";
    const struct {
        std::string head, forwarded;
        bool offersWebSocket;
    } cases[] = {
        {start + webSocket + "X: y\r\n\r\n", start + webSocket + "X: y\r\n\r\n", true},
        {start + "Connection: Upgrade, HTTP2-Settings\r\nUpgrade: h2c\r\n"
                 "HTTP2-Settings: AAMAAABkAAQCAAAAAAIAAAAA\r\n\r\n",
         plain, false},
        {start + "connection:\tclose , upgrade\r\nUpgrade: h2c\r\nX: y\r\n\r\n",
         start + "connection:\tclose \r\nX: y\r\n\r\n", false},
        {start + "Upgrade: websocket\r\n\r\n", plain, false},
        {start + "Connection: upgrade\r\n\r\n", plain, false},
        {start + webSocket + "Upgrade: websocket\r\n\r\n",
         plain.substr(0, start.size()) + "Connection: keep-alive\r\n\r\n", false},
        {start + "Connection: upgrade\r\nUpgrade: websocket, h2c\r\n\r\n", plain, false},
        {"POST / HTTP/1.1\r\nHost: h\r\n" + webSocket + "Content-Length: 1\r\n\r\n",
         "POST / HTTP/1.1\r\nHost: h\r\nConnection: keep-alive\r\nContent-Length: 1\r\n\r\n",
         false},
    };
    for (const auto& [head, forwarded, offersWebSocket] : cases) {
        RequestReader reader;
        std::string_view rest = head;
        RequestPart part = RequestPart::Nothing;
        while (part == RequestPart::Nothing) {
            const auto piece = nextPiece(rest, reader.framing());
            ASSERT_FALSE(piece.empty()) << head;
            part = reader.take(piece);
            rest.remove_prefix(piece.size());
        }
        ASSERT_EQ(part, RequestPart::Head) << head;
        EXPECT_EQ(reader.head(), forwarded);
        EXPECT_EQ(reader.url(), "/");
        EXPECT_EQ(reader.offersWebSocket(), offersWebSocket) << head;
    }
}

// What servers may read two ways is answered 400, and nothing of it is passed on; nor anything
// after.
TEST(RequestReader, RefusesAHeadThatServersMayReadTwoWays) {
    std::vector<std::string> refused = {
        "GET / HTTP/1.1\nHost: w\r\n\r\n", "GET / HTTP/1.1\r\nHost: w\r\n\n",
        "POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"};
    const auto add = [&](std::string_view before, std::initializer_list<std::string> parts,
                         std::string_view after) {
        for (const std::string& part : parts) refused.push_back(concat(before, part, after));
    };
    const std::string host = "\r\nHost: w\r\n\r\n", get = "GET / HTTP/1.1\r\n";
    add("",
        {"GET\thttp://a/\tHTTP/1.1", "GET\vhttp://a/ HTTP/1.1", "GET  / HTTP/1.1",
         " GET / HTTP/1.1", "GET / HTTP/1.1 ", "GET /\r HTTP/1.1", "GET / HTTP/1.1\r",
         "GET /a\0b HTTP/1.1"s, "GET /\x7F HTTP/1.1", "GET /\xA0 HTTP/1.1", "GET /",
         "GET / HTTP/2.0", "GET / http/1.1", "GET / HTTP/1.10", "G(T / HTTP/1.1",
         "CONNECT\ta:443 HTTP/1.1", std::string(connCapacity, 'G')},
        host);
    add("GET ",
        {"/#x", "http://w#@a/", "http://w?@a/", "http://u@a/", "ftp://a/", "a/", "http:///x", "*",
         "http://a.:1:2/", "http://a%2e/", "http://[::1/"},
        " HTTP/1.1" + host);
    add(get + "Host: ",
        {"a.:80:80", "a\0.w"s, "a%2Ew", "a..w", ".a", "a..", "a w", "[::1", "[::1]x", "[]",
         "[v1.x]", "u@a", "a:8o", "a,w", "w\r\n a", "a\rb", "w\nX: y", "a\r\nHost: a",
         // Longer than any name in the DNS, or than a port.
         longestName + "e", std::string(64, 'a') + ".w", std::string(50, ':'), "a:65536",
         "a:000080"},
        "\r\n\r\n");
    // A URL and a Host header that name two sites, or a URL without a Host header: one server
    // takes the one, another the other.
    add("GET http://",
        {"a/ HTTP/1.1\r\nHost: b", "a/ HTTP/1.1\r\nHost: a.b", "a/ HTTP/1.1\r\nHost: a:8080",
         "a:81/ HTTP/1.1\r\nHost: a", "a/ HTTP/1.1\r\nHost: a:443",
         "a/ HTTP/1.1\r\nHost:", "a/ HTTP/1.1\r\nX: y", "a/ HTTP/1.0"},
        "\r\n\r\n");
    // A server that folds the case of methods would open a tunnel, or send no body.
    add("",
        {"connect a:80 HTTP/1.1", "Connect a:80 HTTP/1.1", "connect / HTTP/1.1", "head / HTTP/1.1",
         "Head / HTTP/1.1"},
        host);
    std::string manyLines;
    while (manyLines.size() < headLimit) manyLines += "X: y\r\n";
    add(get,
        {"X: y\r\n\tHost: a", " Host: a", "Host : a", "Host\t: a", "Host a", ": a", "X\x80: y",
         "X: a\x7F", "X: a\x01", manyLines},
        "\r\n\r\n");
    // A body is framed by one line, that says one thing.
    add(get + "Content-Length: ",
        {"-1", "5x", "+5", "1, 1", "4294967296", "18446744073709551615", "18446744073709551616",
         "1\r\nContent-Length: 2", "1\r\ncontent-length: 1", "", "5\r\nTransfer-Encoding: chunked"},
        "\r\n\r\n");
    add(get + "Transfer-Encoding:",
        {"", " chunked,", " , chunked", " chunked;x=1", " chunked, chunked",
         " chunked\r\nTransfer-Encoding: chunked"},
        "\r\n\r\n");
    add(get,
        {"Connection: close, content-length", "Connection: Transfer-Encoding", "Connection: host"},
        "\r\n\r\n");
    // One that names a coding other than chunked, which the proxy cannot follow.
    std::vector<std::string> unsupported;
    for (const char* codings :
         {"gzip, chunked", "chunked, gzip", "identity", "chunked chunked", "\"chunked\"",
          "x\r\nTransfer-Encoding: y", "identity\r\nTransfer-Encoding: chunked",
          "chunked\r\nTransfer-Encoding: gzip"}) {
        unsupported.push_back(concat(post, "Transfer-Encoding: ", codings, "\r\n\r\n0\r\n\r\n"));
    }
    for (const auto& [requests, story] :
         {std::pair(refused, "?"), std::pair(unsupported, "?501")}) {
        for (const std::string& request : requests) {
            const Reading reading = read(concat(next, request, next), 1000);
            EXPECT_EQ(reading.story, concat("<n /next>.", story)) << request.substr(0, 60);
            EXPECT_EQ(reading.forwarded, next) << request.substr(0, 60);
        }
    }
}

// The head has gone to the server, which must see the connection end where the proxy loses track.
TEST(RequestReader, StopsAtABodyWhoseEndIsInDoubt) {
    for (const char* body :
         {"zz\r\n", "\r\n", " 1\r\na\r\n", "0x1\r\na\r\n", "+1\r\na\r\n", "1 x\r\na\r\n",
          "1;a\rb\r\na\r\n", "1\na\r\n", "1\r\na\n0\r\n\r\n", "1\r\nab\r\n",
          "10000000000000000\r\n", "100000000\r\n", "10000002c\r\n", "ffffffffffffffff\r\n",
          "0\r\nTrailer: t\n\r\n", "0\r\nnot a trailer\r\n\r\n", "0\r\n\n"}) {
        const Reading reading = read(concat(chunked, body, next), 3);
        EXPECT_EQ(reading.story, "<h />!") << body;
        // What has gone on never reads as a whole body, not even to a server that takes the
        // stream's end for the end of the trailers.
        EXPECT_FALSE(reading.forwarded.ends_with("0\r\n")) << body;
    }
}

}  // namespace
}  // namespace qm7
