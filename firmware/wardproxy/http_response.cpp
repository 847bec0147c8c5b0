#include "wardproxy/http_response.h"

#include <algorithm>

#include "base/strings.h"
#include "wardproxy/ht_parser.h"
#include "wardproxy/ht_pre_parser.h"

namespace qm7 {
namespace {

constexpr unsigned switchingProtocols = 101, noContent = 204, notModified = 304;

bool isInterim(unsigned status) {
    return status >= 100 && status < 200 && status != switchingProtocols;
}

// "HTTP/1.1 200 OK": the status, or 0 when the line is not a status line.
unsigned statusOf(std::string_view line) {
    constexpr std::string_view name = "HTTP/";
    if (!line.starts_with(name)) return 0;
    const size_t blank = line.find(' ');
    if (blank == line.npos) return 0;
    // Three digits, then the end of the line or a blank before the reason.
    const std::string_view rest = line.substr(blank + 1);
    if (rest.size() < 3 || (rest.size() > 3 && rest[3] != ' ')) return 0;
    const auto status = parseNumber<unsigned>(rest.substr(0, 3));
    return status && *status >= 100 ? *status : 0;
}

// "HTTP/1.1 200 OK", or a later HTTP/1.x.
bool knowsChunks(std::string_view statusLine) {
    const std::string_view version = statusLine.substr(0, statusLine.find(' '));
    return isHttp1Version(version) && version != "HTTP/1.0";
}

}  // namespace

ResponseReader::ResponseReader() {
    // A line that a client might read otherwise leaves the end of the answer in doubt. So does a
    // second length, even one that says the same: clients differ over which they take, or whether
    // they take the answer at all.
    constexpr HookRules needsValue{.needsValue = true};
    hooktab_reg(
        hooks_, "Content-Length", ht_pre_parser_plain_ulong1,
        [this](auto length) {
            badLength_ = badLength_ || !length || contentLength_;
            contentLength_ = length;
        },
        needsValue);
    hooktab_reg(
        hooks_, "Transfer-Encoding", ht_pre_parser_tokpara_list,
        [this](const auto& list) {
            chunked_ = list && equalsNoCase(list->back().token, "chunked");
        },
        needsValue);
    hooktab_reg(hooks_, "Upgrade", ht_pre_parser_p_char1, [this](std::string_view protocols) {
        upgradeToWebSocket_ = ++upgradeLines_ == 1 && equalsNoCase(protocols, "websocket");
    });
}

void ResponseReader::expect(std::string_view method, bool offersWebSocket) {
    owed_.push_back(
        {.head = method == "HEAD", .connect = method == "CONNECT", .webSocket = offersWebSocket});
}

// Once its answer has come there is nothing to mark: the queue is empty then.
void ResponseReader::requestIsWhole() {
    if (!owed_.empty()) owed_.back().whole = true;
}

bool ResponseReader::owesWholeRequest() const {
    return std::ranges::any_of(owed_, &Owed::whole);
}

bool ResponseReader::owesConnectAnswer() const {
    if (std::ranges::none_of(owed_, &Owed::connect)) return false;
    // Only the head of the first owed answer can have been read.
    const bool headRead = state_ != State::StatusLine && state_ != State::Headers;
    return !(owed_.size() == 1 && headRead);
}

Framing ResponseReader::framing() const {
    switch (state_) {
        case State::Body: return body_.framing();
        case State::UntilClose:
        case State::Refused: return asItComes;
        default: return byLine;
    }
}

void ResponseReader::take(std::string_view piece) {
    switch (state_) {
        case State::UntilClose:
        case State::Refused: return;
        case State::Body: return takeBody(piece);
        default: break;
    }
    // Longer than the buffer: where it ends can no longer be told.
    if (!piece.ends_with('\n')) {
        state_ = State::UntilClose;
        return;
    }
    takeLine(piece.substr(0, piece.size() - (piece.ends_with("\r\n") ? 2 : 1)));
}

void ResponseReader::takeLine(std::string_view line) {
    switch (state_) {
        case State::StatusLine: return takeStatusLine(line);
        case State::Headers:
            if (ht_parse_line(parser_, line)) endHead();
            return;
        default: return;
    }
}

void ResponseReader::takeStatusLine(std::string_view line) {
    // Some servers end an answer's body with a line end of its own.
    if (line.empty()) return;
    status_ = statusOf(line);
    if (status_ == 0) {
        state_ = State::UntilClose;  // Perhaps an answer without a head, as before HTTP/1.0.
        return;
    }
    knowsChunks_ = knowsChunks(line);
    contentLength_.reset();
    chunked_.reset();
    badLength_ = false;
    upgradeLines_ = 0;
    upgradeToWebSocket_ = false;
    ht_parser_reset(parser_);
    const bool offeredWebSocket = !owed_.empty() && owed_.front().webSocket;
    state_ = status_ == switchingProtocols && !offeredWebSocket ? State::Refused : State::Headers;
}

void ResponseReader::endHead() {
    const Owed request = owed_.empty() ? Owed{} : owed_.front();
    const bool headOnly = request.head;
    const bool hasBody = !headOnly && status_ != noContent && status_ != notModified;
    const bool hasLength = contentLength_ && !badLength_;
    const uint64_t length = contentLength_.value_or(0);
    // An HTTP/1.0 answer framed by chunks is faulty, whatever its length says: it runs until the
    // close, so that nothing may follow what some client takes for part of it.
    const bool endIsKnown = chunked_ ? *chunked_ && knowsChunks_ : hasLength;
    if (isInterim(status_)) {
        state_ = State::StatusLine;  // The answer itself is still to come.
    } else if (status_ == switchingProtocols && !(upgradeLines_ == 1 && upgradeToWebSocket_)) {
        state_ = State::Refused;
    } else if (status_ == switchingProtocols || (request.connect && status_ / 100 == 2)) {
        tunnelled_ = true;
        state_ = State::UntilClose;
    } else if (parser_.sawDoubtfulLine || (hasBody && !endIsKnown)) {
        state_ = State::UntilClose;
    } else if (!hasBody || (!chunked_ && length == 0)) {
        finishAnswer();
    } else {
        if (chunked_) {
            body_.startChunked();
        } else {
            body_.startLength(length);
        }
        state_ = State::Body;
    }
}

// A body whose end is in doubt is taken to run until the server closes.
void ResponseReader::takeBody(std::string_view piece) {
    switch (body_.take(piece)) {
        case MessageBody::Step::More: return;
        case MessageBody::Step::End: return finishAnswer();
        case MessageBody::Step::Broken: state_ = State::UntilClose; return;
    }
}

void ResponseReader::finishAnswer() {
    if (!owed_.empty()) owed_.pop_front();
    ++answered_;
    state_ = State::StatusLine;
}

}  // namespace qm7
