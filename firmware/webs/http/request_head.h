// Reading the request line and the headers of an HTTP request. Touches no socket.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qm7 {

enum class Method { Unknown = -1, Get = 1, Head = 2, Post = 3 };

struct RequestHead {
    Method method = Method::Unknown;
    std::string path;                   // Decoded; starts with "/".
    std::string file;                   // The path without its first "/", ".." segments folded.
    std::string query;                  // Not decoded.
    std::string protocol = "HTTP/1.0";  // Echoed in the reply.

    // A header that was not sent is empty.
    std::string authorization, content_type, if_modified_since;
    std::optional<std::string> boundary;  // Of a multipart form.
    int content_length = -1;

    size_t req_pos = 0;  // Where the body starts in the received bytes.
};

inline constexpr size_t maxHeadSize = 4999;

enum class HeadVerdict { Good, Empty, Malformed, UnknownMethod };

// The size of `text` up to and including its first empty line, if it has one.
std::optional<size_t> findBlankLine(std::string_view text);

// The line at `position`, which moves past its CR, LF or CR LF. Nothing for an unfinished line.
std::optional<std::string_view> get_request_line(std::string_view text, size_t& position);

// Whatever the verdict, `head.protocol` is fit for the reply.
[[nodiscard]] HeadVerdict parseRequestHead(std::string_view received, RequestHead& head);

}  // namespace qm7
