#include "webs/http/multipart.h"

#include <algorithm>

#include "base/strings.h"
#include "webs/http/request_head.h"

namespace qm7 {
namespace {

constexpr size_t maxPartHeadersSize = 4096;

}  // namespace

MultipartReader::MultipartReader(std::string_view boundary)
    : delimiter_(concat("\r\n--", boundary)) {}

std::string_view MultipartReader::feed(std::string_view bytes) {
    content_.clear();
    unread_ += bytes;
    while (state_ != State::FileComplete && state_ != State::NoFile) {
        const bool movedOn = state_ == State::Headers ? readHeaders() : readToDelimiter();
        if (!movedOn) return content_;
    }
    unread_.clear();
    return content_;
}

bool MultipartReader::readToDelimiter() {
    const size_t at = unread_.find(delimiter_);
    const bool found = at != std::string::npos;
    const size_t heldBack = std::min(unread_.size(), delimiter_.size() - 1);
    const size_t certain = found ? at : unread_.size() - heldBack;
    if (state_ == State::File) content_.append(unread_, 0, certain);
    unread_.erase(0, found ? at + delimiter_.size() : certain);
    if (found) state_ = state_ == State::File ? State::FileComplete : State::Headers;
    return found;
}

bool MultipartReader::readHeaders() {
    const auto size = findBlankLine(unread_);
    const bool lastBoundary = unread_.starts_with("--");
    if (lastBoundary || size.value_or(unread_.size()) > maxPartHeadersSize) {
        state_ = State::NoFile;
        return true;
    }
    if (!size) return false;
    const bool isFile = contains(std::string_view(unread_).substr(0, *size), "filename=");
    state_ = isFile ? State::File : State::Skipping;
    unread_.erase(0, *size);
    return true;
}

}  // namespace qm7
