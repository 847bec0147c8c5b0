// Where a request's head is collected, so that it leaves in one piece or not at all.
#pragma once

#include <array>
#include <string_view>

namespace qm7 {

inline constexpr size_t headLimit = 32768;

// All the room is there from the start, and costs a child nothing until it is written to.
struct http_buffer {
    size_t size = 0;
    std::array<char, headLimit> storage;

    std::string_view view() const { return {storage.data(), size}; }
};

inline void http_buffer_rset(http_buffer& buffer) {
    buffer.size = 0;
}

// False, with nothing added, when the bytes do not fit.
[[nodiscard]] inline bool http_buffer_append(http_buffer& buffer, std::string_view bytes) {
    if (bytes.size() > buffer.storage.size() - buffer.size) return false;
    buffer.size += bytes.copy(buffer.storage.data() + buffer.size, bytes.size());
    return true;
}

}  // namespace qm7
