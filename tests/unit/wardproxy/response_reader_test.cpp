#include <gmock/gmock.h>

#include <numeric>

#include "base/strings.h"
#include "wardproxy/http_response.h"

namespace qm7 {
namespace {

enum class After { Idle, Owed, UntilClose, Tunnel, Refused };

struct Reading {
    std::vector<size_t> ends;  // Where each whole answer ended.
    After after;

    bool operator==(const Reading&) const = default;
};

void PrintTo(const Reading& reading, std::ostream* out) {
    *out << testing::PrintToString(reading.ends) << " then " << static_cast<int>(reading.after);
}

// With the bytes arriving `step` at a time, as the relay cuts them.
Reading read(const std::vector<std::string>& methods, std::string_view bytes, size_t step) {
    ResponseReader reader;
    // "GET websocket" for a GET that offers to switch to WebSocket.
    for (const auto& method : methods) {
        reader.expect(method.substr(0, method.find(' ')), method.ends_with(" websocket"));
    }
    Reading reading{};
    size_t taken = 0;
    for (size_t arrived = 0; taken < bytes.size();) {
        const auto piece = nextPiece(bytes.substr(taken, arrived - taken), reader.framing());
        if (piece.empty()) {
            if (arrived >= bytes.size()) break;
            arrived = std::min(arrived + step, bytes.size());
            continue;
        }
        const uint64_t before = reader.answered();
        reader.take(piece);
        taken += piece.size();
        if (reader.answered() > before) reading.ends.push_back(taken);
    }
    reading.after = reader.switchedUnasked() ? After::Refused
                    : reader.tunnelled()     ? After::Tunnel
                    : reader.untilClose()    ? After::UntilClose
                    : reader.owesAnswer()    ? After::Owed
                                             : After::Idle;
    return reading;
}

struct Case {
    std::vector<std::string> methods;
    std::vector<std::string> answers;  // Each whole.
    std::string rest;                  // After the last whole one.
    After after;
};

const std::string ok = "HTTP/1.1 200 OK\r\n";
const std::string fiveBytes = ok + "Content-Length: 5\r\n\r\nhello";
const std::string switched = "HTTP/1.1 101 Switching Protocols\r\nConnection: upgrade\r\n";

TEST(ResponseReader, FindsTheEndOfEachAnswerHoweverTheBytesAreSplit) {
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const std::string longLine = "X-Long: " + std::string(40000, 'x') + "\r\n";
    const Case cases[] = {
        {{"GET"}, {fiveBytes}, "", After::Idle},
        {{"GET", "GET"}, {fiveBytes, ok + "content-length:  0 \r\n\r\n"}, "", After::Idle},
        {{"GET"},
         {chunked + "4;x=\"y\"\r\nabcd\r\nA\r\n0123456789\r\n0\r\nT: t\r\n\r\n"},
         "",
         After::Idle},
        // The chunks decide, whatever Content-Length says.
        {{"GET"},
         {ok + "Content-Length: 3\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
               "5\r\nhello\r\n0\r\n\r\n"},
         "",
         After::Idle},
        {{"POST"}, {"HTTP/1.1 100 Continue\r\n\r\n" + fiveBytes}, "", After::Idle},
        {{"GET"},
         {"HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n"
          "HTTP/1.1 102 Processing\r\n\r\n" +
          fiveBytes},
         "",
         After::Idle},
        {{"HEAD", "GET"}, {ok + "Content-Length: 1000\r\n\r\n", fiveBytes}, "", After::Idle},
        {{"GET", "GET"},
         {"HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n",
          "HTTP/1.0 304 Not Modified\nContent-Length: 9\n\n"},
         "",
         After::Idle},
        {{"GET"}, {"HTTP/1.0 200 OK\nContent-Length: 5\n\nhello"}, "", After::Idle},
        // Between answers, a line end too many.
        {{"GET", "GET"}, {fiveBytes, "\r\n" + fiveBytes}, "", After::Idle},
        {{"GET", "GET"}, {}, ok.substr(0, 7), After::Owed},
        {{"GET"}, {}, ok + "Content-Length: 9\r\n\r\nhalf", After::Owed},
        {{"GET"}, {}, chunked + "9\r\nhalf", After::Owed},
        {{"GET"}, {}, "HTTP/1.1 100 Continue\r\n\r\n", After::Owed},
        // Where no end can be told, the answer runs until the server closes.
        {{"GET"}, {}, ok + "\r\nuntil close" + fiveBytes, After::UntilClose},
        {{"GET"},
         {},
         ok + "Transfer-Encoding: gzip\r\nContent-Length: 5\r\n\r\nhello",
         After::UntilClose},
        {{"GET"},
         {},
         ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello",
         After::UntilClose},
        // Clients differ over a second length even where it says the same, and over a leading
        // zero, which one of them reads as octal.
        {{"GET", "GET"},
         {},
         ok + "Content-Length: 5\r\ncontent-length: 5\r\n\r\nhello" + fiveBytes,
         After::UntilClose},
        {{"GET", "GET"},
         {},
         ok + "Content-Length: 010\r\n\r\n0123456789" + fiveBytes,
         After::UntilClose},
        {{"GET"}, {}, ok + "Content-Length: 08\r\n\r\n01234567", After::UntilClose},
        {{"GET"}, {}, ok + "Content-Length: 00\r\n\r\n", After::UntilClose},
        {{"GET"}, {}, ok + "Content-Length: 5x\r\n\r\nhello", After::UntilClose},
        {{"GET"}, {}, ok + "Content-Length : 5\r\n\r\nhello", After::UntilClose},
        {{"GET"}, {}, chunked + "five\r\nhello\r\n0\r\n\r\n", After::UntilClose},
        // A client that holds a chunk's size in 32 bits would take this for 5.
        {{"GET"}, {}, chunked + "100000005\r\nhello\r\n0\r\n\r\n", After::UntilClose},
        {{"GET"}, {}, chunked + "5\r\nhello!\r\n0\r\n\r\n", After::UntilClose},
        // Chunks are HTTP/1.1's: in an older answer, or one of no known version, they are faulty.
        {{"GET", "GET"},
         {},
         "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n" + fiveBytes,
         After::UntilClose},
        {{"GET"},
         {},
         "HTTP/1.0 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
         "3\r\nabc\r\n0\r\n\r\n",
         After::UntilClose},
        {{"GET"},
         {},
         "HTTP/x 200 OK\r\n" + chunked.substr(ok.size()) + "0\r\n\r\n",
         After::UntilClose},
        {{"GET"},
         {"HTTP/1.2 200 OK\r\n" + chunked.substr(ok.size()) + "0\r\n\r\n"},
         "",
         After::Idle},
        {{"HEAD"}, {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"}, "", After::Idle},
        {{"GET"}, {}, "<html>before HTTP/1.0\r\n" + fiveBytes, After::UntilClose},
        {{"GET"}, {}, "HTTP/1.1 2000 OK\r\n\r\n", After::UntilClose},
        {{"GET"}, {}, "HTTP/1.1 20\r\n\r\n" + fiveBytes, After::UntilClose},
        {{"GET"}, {}, ok + longLine + "Content-Length: 5\r\n\r\nhello", After::UntilClose},
        // A switch only to WebSocket, and only where the request offered it.
        {{"GET websocket"}, {}, switched + "Upgrade: WebSocket\r\n\r\n" + fiveBytes, After::Tunnel},
        {{"GET websocket"}, {fiveBytes}, "", After::Idle},
        {{"GET"}, {}, switched + "Upgrade: websocket\r\n\r\n" + fiveBytes, After::Refused},
        {{"GET", "GET websocket"}, {}, switched + "\r\n", After::Refused},
        {{"GET websocket"}, {}, switched + "Upgrade: h2c\r\n\r\n", After::Refused},
        {{"GET websocket"}, {}, switched + "\r\n", After::Refused},
        {{"GET websocket"},
         {},
         switched + "Upgrade: websocket\r\nUpgrade: h2c\r\n\r\n",
         After::Refused},
        // Methods by case: "head" is no HEAD, and its answer has a body.
        {{"head", "GET"}, {fiveBytes, fiveBytes}, "", After::Idle},
        // A CONNECT that the server agrees to is a tunnel after that head; a refused one is not.
        {{"GET", "CONNECT"}, {fiveBytes}, fiveBytes, After::Tunnel},
        {{"connect"}, {fiveBytes}, "", After::Idle},
        {{"CONNECT", "GET"},
         {"HTTP/1.1 405 No\r\nContent-Length: 2\r\n\r\nno", fiveBytes},
         "",
         After::Idle},
    };
    for (const auto& [methods, answers, rest, after] : cases) {
        const std::string bytes =
            std::accumulate(answers.begin(), answers.end(), std::string()) + rest;
        Reading expected{{}, after};
        size_t end = 0;
        for (const auto& answer : answers) expected.ends.push_back(end += answer.size());
        for (size_t step : {1, 2, 7, 100'000}) {
            EXPECT_EQ(read(methods, bytes, step), expected)
                << bytes.substr(0, 120) << "\nin steps of " << step;
        }
    }
}

TEST(ResponseReader, CountsABodyBeyond32Bits) {
    ResponseReader reader;
    reader.expect("GET");
    reader.take(ok);
    reader.take("Content-Length: 4294967297\r\n");
    reader.take("\r\n");
    EXPECT_EQ(reader.framing().count, 4294967297u);
    reader.take(std::string(connCapacity, 'b'));
    EXPECT_TRUE(reader.owesAnswer());
}

}  // namespace
}  // namespace qm7
