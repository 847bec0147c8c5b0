// Follows the answers in the bytes that a server sends, so that the proxy knows whether one is
// still under way: a server may pause in the middle of an answer, and only between answers may a
// kept-alive connection be taken for idle. It changes nothing; every byte goes on as it came.
//
//     ResponseReader answers;
//     answers.expect("GET");                 // for each request that goes to the server
//     piece = nextPiece(bytes, answers.framing());
//     answers.take(piece);
//
// An answer whose end cannot be told is taken to run until the server closes, never for shorter.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "wardproxy/framing.h"
#include "wardproxy/ht_parser.h"
#include "wardproxy/message_body.h"

namespace qm7 {

class ResponseReader {
public:
    ResponseReader();
    ResponseReader(const ResponseReader&) = delete;
    ResponseReader& operator=(const ResponseReader&) = delete;

    // A request with this method has gone to the server, which owes it an answer. A server that
    // agrees to a CONNECT, or switches to WebSocket where the request offered it, sends a
    // tunnel's bytes after that answer's head. Methods are compared case by case.
    void expect(std::string_view method, bool offersWebSocket = false);
    // The last request that went is whole: its answer is owed now. A server may answer before
    // then, as it refuses an upload that is too large.
    void requestIsWhole();

    // How the next piece must be cut.
    Framing framing() const;
    void take(std::string_view piece);

    // Whether the server is yet to finish an answer: one that it has begun, or one that it owes.
    bool owesAnswer() const { return state_ != State::StatusLine || !owed_.empty(); }
    // Whether it owes an answer to a request that is whole.
    bool owesWholeRequest() const;
    // Whether the rest is taken to run until the server closes.
    bool untilClose() const { return state_ == State::UntilClose; }
    // Whether the server has begun an answer that it has not finished: a close now cuts it short,
    // unless the answer runs until the close.
    bool midAnswer() const { return state_ != State::StatusLine; }
    // Whether the server has agreed to a CONNECT (2xx) or switched to WebSocket (101): from the
    // end of that head on, both ways carry a tunnel's bytes.
    bool tunnelled() const { return tunnelled_; }
    // Whether the server switches protocols where it may not: to a request that offered no
    // WebSocket, or to another protocol than WebSocket. What follows could carry requests that
    // nobody rates, so neither the piece just taken nor anything after may reach the client, and
    // the connection ends there. The client never sees that answer's head end.
    bool switchedUnasked() const { return state_ == State::Refused; }
    // Whether the server has yet to say if it agrees to a CONNECT that has gone to it.
    bool owesConnectAnswer() const;
    // The whole answers so far, interim ones not counted.
    uint64_t answered() const { return answered_; }

private:
    enum class State {
        StatusLine,
        Headers,
        Body,  // Chunk sizes and trailers included.
        UntilClose,
        Refused,  // After switchedUnasked().
    };

    void takeLine(std::string_view line);
    void takeStatusLine(std::string_view line);
    void endHead();
    void takeBody(std::string_view piece);
    void finishAnswer();

    State state_ = State::StatusLine;
    struct Owed {
        bool head = false, connect = false, webSocket = false;
        bool whole = false;  // The request is.
    };
    // In the order the requests went. Answers come in that order, so only the last request can be
    // unfinished.
    std::deque<Owed> owed_;
    bool tunnelled_ = false;
    unsigned status_ = 0;
    // HTTP/1.1 or later, the versions that know chunks. A client of an older one may not read
    // them, and where it ends the answer is each client's guess.
    bool knowsChunks_ = false;
    MessageBody body_;
    uint64_t answered_ = 0;
    std::optional<uint64_t> contentLength_;
    bool badLength_ = false;
    std::optional<bool> chunked_;  // With a Transfer-Encoding: whether its last coding is chunked.
    size_t upgradeLines_ = 0;
    bool upgradeToWebSocket_ = false;  // Its one Upgrade line names WebSocket alone.
    hooktab hooks_;
    ht_parser parser_{hooks_};
};

}  // namespace qm7
