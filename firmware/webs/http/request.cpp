#include "webs/http/request.h"

#include <poll.h>

#include <algorithm>

#include "base/strings.h"

namespace qm7 {

std::optional<std::string_view> WebVar::posted(std::string_view name) const {
    const auto last = std::ranges::find(pairs.rbegin(), pairs.rend(), name, &FormPair::name);
    if (last == pairs.rend()) return std::nullopt;
    return last->value;
}

std::optional<int> WebVar::postedNumber(std::string_view name, NumberBounds bounds,
                                        int absent) const {
    const auto value = posted(name);
    if (!value) return absent;
    const auto number = qm7::postedNumber(*value, bounds.within(boundsOf(sizeof(int), true)));
    if (!number) return std::nullopt;
    return static_cast<int>(*number);
}

int get_key_value(const WebVar& request, std::string_view key) {
    const auto pair = std::ranges::find_if(request.pairs, [&](const FormPair& candidate) {
        const auto name = strdecode(candidate.name);
        return name && equalsNoCase(*name, key);
    });
    return pair == request.pairs.end() ? -1 : static_cast<int>(pair - request.pairs.begin());
}

size_t bodyLeft(const WebVar& request) {
    return std::max(request.content_length, 0) - request.bodyRead;
}

std::string_view readBodyChunk(WebVar& request, std::span<char> buffer) {
    buffer = buffer.first(std::min(buffer.size(), bodyLeft(request)));
    if (buffer.empty()) return {};

    size_t count = request.req_buf.copy(buffer.data(), buffer.size(), request.req_pos);
    request.req_pos += count;
    const int socket = request.conn_fd.get();
    if (count == 0 && waitFor(socket, POLLIN, peerPatience)) {
        count = std::max<ssize_t>(readSome(socket, buffer), 0);
    }
    request.bodyRead += count;
    return {buffer.data(), count};
}

std::optional<std::string> readBody(WebVar& request, size_t limit) {
    if (bodyLeft(request) > limit) return std::nullopt;
    std::string body(bodyLeft(request), '\0');
    while (bodyLeft(request) > 0) {
        if (readBodyChunk(request, std::span(body).last(bodyLeft(request))).empty()) {
            return std::nullopt;
        }
    }
    return body;
}

}  // namespace qm7
