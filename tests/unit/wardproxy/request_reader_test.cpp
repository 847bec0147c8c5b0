#include <gmock/gmock.h>

#include "base/strings.h"
#include "wardproxy/http_request.h"

namespace qm7 {
namespace {

struct Reading {
    // "<host url>" for a head, "." for a request's end, "!" for a refusal, "?" for a bad request.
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
        if (part == RequestPart::Head) {
            reading.story += concat("<", reader.host(), " ", reader.url(), ">");
        }
        reading.forwarded += part == RequestPart::Head ? reader.head() : piece;
        if (reader.requestComplete()) reading.story += ".";
    }
    return reading;
}

const std::string next = "GET /next HTTP/1.1\r\nHost: n\r\n\r\n";
const std::string post = "POST / HTTP/1.1\r\nHost: h\r\n";
const std::string chunked = post + "Transfer-Encoding: gzip, Chunked\r\n\r\n";

TEST(RequestReader, FindsEachRequestHoweverTheBytesAreSplit) {
    const std::string longUrl = "/" + std::string(3000, 'u');
    const std::pair<std::string, std::string> cases[] = {
        {"GET   /a  HTTP/1.0\nhost:  one\n two\n\n", "<one two /a>."},
        {"GET / HTTP/1.1\r\nHost:\tOne.Example.:80 \r\n\r\n", "<one.example />."},
        {"GET HTTP://Two./a?b HTTP/1.1\r\nHost: one\r\n\r\n", "<two HTTP://Two./a?b>."},
        {"GET / HTTP/1.0\r\n\r\n", "< />."},
        {"GET " + longUrl + " HTTP/1.1\r\n\r\n", "< " + longUrl.substr(0, 2047) + ">."},
        {post + "Content-Length: 0\r\n\r\n", "<h />."},
        {post + "content-length: 31 \r\nContent-Length: 31\r\n\r\n" + next, "<h />."},
        {chunked + "1F;x=y\r\n" + next + "\r\n2\r\n\r\n\r\n0\r\nTrailer: t\r\n\r\n", "<h />."},
    };
    for (const auto& [request, story] : cases) {
        for (size_t step : {1, 2, 7, 10'000}) {
            const Reading reading = read(request + next, step);
            EXPECT_EQ(reading.story, story + "<n /next>.") << request << step;
            EXPECT_EQ(reading.forwarded, request + next) << step;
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

TEST(RequestReader, SeesNoRequestInATunnel) {
    const std::string tunnel = "connect h:443 HTTP/1.1\r\n\r\n" + next + "\x16 no line end";
    EXPECT_EQ(read(tunnel, 5).story, "");
    EXPECT_EQ(read(tunnel, 5).forwarded, tunnel);
}

TEST(RequestReader, CountsABodyBeyond32Bits) {
    RequestReader reader;
    for (const char* line : {"PUT / HTTP/1.1\r\n", "Content-Length: 4294967297\r\n", "\r\n"}) {
        (void)reader.take(line);
    }
    const std::string block(connCapacity, '\n');
    uint64_t taken = 0;
    while (!reader.requestComplete()) {
        const auto piece = nextPiece(block, reader.framing());
        ASSERT_EQ(reader.take(piece), RequestPart::Body);
        taken += piece.size();
    }
    EXPECT_EQ(taken, 4294967297u);
}

TEST(RequestReader, RefusesWhatHasNoCertainEnd) {
    std::string manyLines;
    while (manyLines.size() < headLimit) manyLines += "X: y\r\n";
    for (const std::string& headers : std::initializer_list<std::string>{
             "Content-Length: -1\r\n", "Content-Length: 5x\r\n",
             "Content-Length: 18446744073709551616\r\n",
             "Content-Length: 1\r\nContent-Length: 2\r\n",
             "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", "Content-Length : 31\r\n",
             "\vContent-Length: 31\r\n", "Content-Length:\r\n 31\r\n",
             "Transfer-Encoding:\r\n chunked\r\n", "Transfer-Encoding\x80: chunked\r\n",
             "Transfer-Encoding: chunked, gzip\r\n", manyLines, std::string(connCapacity, 'x')}) {
        const Reading reading = read(post + headers + "\r\n" + next, 1000);
        EXPECT_EQ(reading.story + reading.forwarded, "!") << headers.substr(0, 60);
    }
    for (const char* body : {"zz\r\n", "\r\n", "10000000000000000\r\n", "1\r\nab\r\n"}) {
        EXPECT_EQ(read(chunked + body + next, 3).story, "<h />!") << body;
    }
}

}  // namespace
}  // namespace qm7
