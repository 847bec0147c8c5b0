#include "webs/http/request_head.h"

#include <algorithm>

#include "base/strings.h"
#include "webs/http/decode.h"

namespace qm7 {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view blanks = " \t";
constexpr size_t maxProtocolSize = 64;

std::string_view skipBlanks(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of(blanks), text.size()));
}

// Removes a word and the blank that ends it. Nothing when no blank follows.
std::optional<std::string_view> takeWord(std::string_view& text) {
    const size_t end = text.find_first_of(blanks);
    if (end == npos) return std::nullopt;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end + 1);
    return word;
}

// What follows `prefix`, in any case, and the blanks after it.
std::optional<std::string_view> after(std::string_view prefix, std::string_view text) {
    if (!equalsNoCase(text.substr(0, prefix.size()), prefix)) return std::nullopt;
    return skipBlanks(text.substr(prefix.size()));
}

std::optional<std::string> boundaryOf(std::string_view contentType) {
    const auto parameters = after("multipart/form-data;", contentType);
    const auto boundary = parameters ? after("boundary=", *parameters) : std::nullopt;
    if (!boundary) return std::nullopt;
    std::string_view text = trim(*boundary);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    return std::string(text);
}

// False for a header that makes the request unusable.
bool readHeader(std::string_view line, RequestHead& head) {
    if (const auto credentials = after("Authorization:", line)) {
        head.authorization = *credentials;
    } else if (const auto length = after("Content-Length:", line)) {
        head.content_length = leadingNumber(*length);
        return head.content_length >= 0;
    } else if (const auto type = after("Content-Type:", line)) {
        head.content_type = *type;
        head.boundary = boundaryOf(*type);
    } else if (const auto date = after("If-Modified-Since:", line)) {
        head.if_modified_since = *date;
    }
    return true;
}

bool readHeaders(std::string_view received, RequestHead& head) {
    while (const auto line = get_request_line(received, head.req_pos)) {
        if (line->empty()) break;
        if (!readHeader(*line, head)) return false;
    }
    return true;
}

Method methodNamed(std::string_view name) {
    if (equalsNoCase(name, "GET")) return Method::Get;
    if (equalsNoCase(name, "HEAD")) return Method::Head;
    return equalsNoCase(name, "POST") ? Method::Post : Method::Unknown;
}

// False when the path does not decode or does not stay below the root.
bool readTarget(std::string_view target, RequestHead& head) {
    const size_t mark = target.find('?');
    if (mark != npos) head.query = target.substr(mark + 1);
    auto path = strdecode(target.substr(0, mark));
    if (!path || !path->starts_with('/')) return false;
    head.path = std::move(*path);
    head.file = de_dotdot(head.path.substr(1));
    return !head.file.starts_with('/') && !head.file.starts_with("../") && head.file != "..";
}

}  // namespace

std::optional<size_t> findBlankLine(std::string_view text) {
    for (size_t at = text.find('\n'); at != npos; at = text.find('\n', at + 1)) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("\n\n")) return at + 2;
        if (rest.starts_with("\n\r\n")) return at + 3;
    }
    return std::nullopt;
}

std::optional<std::string_view> get_request_line(std::string_view text, size_t& position) {
    const std::string_view rest = text.substr(std::min(position, text.size()));
    const auto end = std::ranges::find_if(rest, [](char c) { return c == '\r' || c == '\n'; });
    const std::string_view line(rest.begin(), end);
    position += line.size();
    if (end == rest.end()) return std::nullopt;
    position += rest.substr(line.size()).starts_with("\r\n") ? 2 : 1;
    return line;
}

HeadVerdict parseRequestHead(std::string_view received, RequestHead& head) {
    std::string_view line = get_request_line(received, head.req_pos).value_or("");
    if (line.empty()) return HeadVerdict::Empty;

    const auto method = takeWord(line);
    line = skipBlanks(line);
    const auto target = takeWord(line);
    if (!method || !target) return HeadVerdict::Malformed;
    head.protocol = line.substr(0, maxProtocolSize);

    if (!readHeaders(received, head)) return HeadVerdict::Malformed;
    head.method = methodNamed(*method);
    if (head.method == Method::Unknown) return HeadVerdict::UnknownMethod;
    return readTarget(*target, head) ? HeadVerdict::Good : HeadVerdict::Malformed;
}

}  // namespace qm7
