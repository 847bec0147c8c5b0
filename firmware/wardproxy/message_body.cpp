#include "wardproxy/message_body.h"

#include <algorithm>

#include "base/strings.h"
#include "wardproxy/ht_mstring.h"
#include "wardproxy/ht_parser.h"
#include "wardproxy/ht_tok.h"

namespace qm7 {
namespace {

constexpr std::string_view lineEnd = "\r\n";
// The last chunk and the end of its trailers, in plain form.
constexpr std::string_view lastChunk = "0\r\n\r\n";

// The size's hex digits without leading zeros, when the line is they, then nothing or extensions
// without control bytes. A control byte in one would end the line early for some servers.
std::optional<std::string_view> chunkSizeDigits(std::string_view line) {
    const std::string_view digits(line.begin(), std::ranges::find_if_not(line, isHexDigit));
    const std::string_view extensions = trimleft(line.substr(digits.size()), " \t");
    if (!(extensions.empty() || extensions.starts_with(';')) ||
        !std::ranges::all_of(extensions, isFieldChar) ||
        parseNumber<uint64_t>(digits, 16).value_or(largestCount + 1) > largestCount) {
        return std::nullopt;
    }
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
}

}  // namespace

bool isHttp1Version(std::string_view version) {
    return version.size() == 8 && version.starts_with("HTTP/1.") && isDigit(version.back());
}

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
    plain_ = {};
    if (state_ == State::Length || state_ == State::ChunkData) {
        plain_ = piece;
        remaining_ -= std::min<uint64_t>(piece.size(), remaining_);
        if (remaining_ > 0) return Step::More;
        if (state_ == State::Length) return Step::End;
        state_ = State::ChunkEnd;
        return Step::More;
    }
    // Also a line longer than the buffer.
    if (!piece.ends_with(lineEnd)) return Step::Broken;
    return takeLine(piece, piece.substr(0, piece.size() - lineEnd.size()));
}

MessageBody::Step MessageBody::takeLine(std::string_view piece, std::string_view line) {
    switch (state_) {
        case State::ChunkSize: {
            const auto digits = chunkSizeDigits(line);
            if (!digits) return Step::Broken;
            remaining_ = *parseNumber<uint64_t>(*digits, 16);
            if (remaining_ == 0) {
                // The last chunk is held until its trailers have ended well: a reader that ends
                // them where the stream ends would take a body cut among them for whole.
                state_ = State::Trailers;
                return Step::More;
            }
            const auto end = std::ranges::copy(*digits, sizeLine_.begin()).out;
            std::ranges::copy(lineEnd, end);
            plain_ = {sizeLine_.data(), digits->size() + lineEnd.size()};
            state_ = State::ChunkData;
            return Step::More;
        }
        case State::ChunkEnd:
            plain_ = piece;
            state_ = State::ChunkSize;
            return line.empty() ? Step::More : Step::Broken;
        case State::Trailers:
            if (line.empty()) {
                plain_ = lastChunk;
                return Step::End;
            }
            return isFieldLine(line) ? Step::More : Step::Broken;
        default: return Step::Broken;
    }
}

}  // namespace qm7
