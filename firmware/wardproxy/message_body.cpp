#include "wardproxy/message_body.h"

#include <algorithm>

#include "base/strings.h"
#include "wardproxy/ht_mstring.h"
#include "wardproxy/ht_parser.h"
#include "wardproxy/ht_tok.h"

namespace qm7 {
namespace {

constexpr std::string_view lineEnd = "\r\n";

// Hex digits only, then nothing or extensions without control bytes, which are passed over, by
// the proxy as by most servers. A control byte in one would end the line early for some.
std::optional<uint64_t> chunkSize(std::string_view line) {
    const std::string_view digits(line.begin(), std::ranges::find_if_not(line, isHexDigit));
    const std::string_view extensions = trimleft(line.substr(digits.size()), " \t");
    if (!(extensions.empty() || extensions.starts_with(';')) ||
        !std::ranges::all_of(extensions, isFieldChar)) {
        return std::nullopt;
    }
    return parseNumber<uint64_t>(digits, 16);
}

}  // namespace

void MessageBody::startLength(uint64_t length) {
    state_ = State::Length;
    remaining_ = length;
}

void MessageBody::startChunked() {
    state_ = State::ChunkSize;
}

Framing MessageBody::framing() const {
    const bool counted = state_ == State::Length || state_ == State::ChunkData;
    return counted ? Framing{ConnMode::Count, remaining_} : byLine;
}

MessageBody::Step MessageBody::take(std::string_view piece) {
    if (state_ == State::Length || state_ == State::ChunkData) {
        remaining_ -= std::min<uint64_t>(piece.size(), remaining_);
        if (remaining_ > 0) return Step::More;
        if (state_ == State::Length) return Step::End;
        state_ = State::ChunkEnd;
        return Step::More;
    }
    // Also a line longer than the buffer.
    if (!piece.ends_with(lineEnd)) return Step::Broken;
    return takeLine(piece.substr(0, piece.size() - lineEnd.size()));
}

MessageBody::Step MessageBody::takeLine(std::string_view line) {
    switch (state_) {
        case State::ChunkSize: {
            const auto size = chunkSize(line);
            if (!size) return Step::Broken;
            remaining_ = *size;
            state_ = remaining_ > 0 ? State::ChunkData : State::Trailers;
            return Step::More;
        }
        case State::ChunkEnd:
            state_ = State::ChunkSize;
            return line.empty() ? Step::More : Step::Broken;
        case State::Trailers:
            if (line.empty()) return Step::End;
            return isFieldLine(line) ? Step::More : Step::Broken;
        default: return Step::Broken;
    }
}

}  // namespace qm7
