#include "bvss/bvURLRater.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>

#include "base/deadline.h"
#include "base/fd.h"
#include "base/strings.h"

namespace qm7 {
namespace {

constexpr size_t messageLimit = 2048;  // Request and reply are both shorter.
constexpr size_t serverNameLimit = 64;
// Keeps the request within its buffer. It cuts no name that reaches a server: the proxy refuses a
// host of more than the 253 characters of the longest domain name.
constexpr size_t ratedHostLimit = 260;

constexpr std::string_view g_ignore_mime[] = {".gif", ".jpg", ".jpe", ".tif",
                                              ".png", ".bmp", ".crl", ".css"};

constexpr uint32_t statusListed = 0, statusNotListed = 1, statusUnknown = 262144;
constexpr std::pair<int, uint32_t> statusOfHttp[] = {
    {200, statusNotListed}, {404, statusListed}, {400, 16384},  {401, 28},    {402, 2},
    {405, 65536},           {410, 12288},        {413, 131072}, {414, 32768}, {500, 4064},
};

// Whether a byte is written as an escape.
constexpr auto g_encode_table = [] {
    std::array<bool, 256> table{};
    for (size_t byte = 0; byte < table.size(); ++byte) {
        const auto c = static_cast<char>(byte);
        table[byte] = !isLetter(c) && !isDigit(c) && !contains("*-._", {&c, 1});
    }
    return table;
}();

// Percent-encodes as much of `text` as fits in `room` bytes. An escape that is already there stays.
std::string bv_url_filter_memcpy_encode(std::string_view text, std::string_view keep = {},
                                        size_t room = messageLimit) {
    std::string encoded;
    while (!text.empty()) {
        const char c = text[0];
        const bool isEscape =
            c == '%' && text.size() >= 3 && isHexDigit(text[1]) && isHexDigit(text[2]);
        const std::string_view taken = text.substr(0, isEscape ? 3 : 1);
        const bool asItIs = isEscape || !g_encode_table[uint8_t(c)] || contains(keep, taken);
        const std::string piece = asItIs ? std::string(taken) : format("%%%02X", uint8_t(c));
        if (encoded.size() + piece.size() > room) break;
        encoded += piece;
        text.remove_prefix(taken.size());
    }
    return encoded;
}

// The number that a tag's content starts with. One beyond 32 bits must not pass for a small code.
std::optional<uint32_t> hexNumber(std::string_view text) {
    text = trim(text);
    if (strnicmp(text, "0x", 2) == 0) text.remove_prefix(2);
    uint32_t number = UINT32_MAX;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number, 16);
    return parsed.ec == std::errc::invalid_argument ? std::nullopt : std::optional(number);
}

void readFurtherCodes(std::string_view text, RatingResult& result) {
    text = trim(text.substr(0, text.find('<')));
    for (uint32_t& code : result.furtherCodes) {
        const std::string_view pair = text.substr(0, 2);
        code = hexNumber(pair).value_or(0);
        text.remove_prefix(pair.size());
    }
}

// Whether `text` starts with a tag that has a value for the result.
bool readTag(std::string_view text, RatingResult& result) {
    constexpr size_t tagLength = 6;
    const std::string_view tag = text.substr(0, tagLength);
    const std::string_view content = text.substr(tag.size());
    if (tag == "<DomC>" || tag == "<DirC>") {
        readFurtherCodes(content, result);
        return true;
    }
    uint32_t* field = tag == "<Code>"   ? &result.code
                      : tag == "<BlkC>" ? &result.category
                      : tag == "<DomT>" ? &result.domainType
                                        : nullptr;
    const auto number = field ? hexNumber(content) : std::nullopt;
    if (number) *field = *number;
    return number.has_value();
}

// A line gives at most one value.
void bv_url_filter_get_xml_tags(std::string_view reply, RatingResult& result) {
    for (std::string_view line : splitLines(reply)) {
        size_t at = line.find('<');
        while (at != line.npos && !readTag(line.substr(at), result)) at = line.find('<', at + 1);
    }
}

Fd bv_url_filter_tcp_connect(Ipv4 address, uint16_t port, const Deadline& deadline) {
    Fd connection(socket(AF_INET, SOCK_STREAM, 0));
    if (!connection || !setNonBlocking(connection.get())) return {};
    const sockaddr_in peer = address.socketAddress(port);
    const int result =
        connect(connection.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    if (result != 0 && errno != EINPROGRESS) return {};
    // A refusal ends this wait too, and fails the send that follows.
    return deadline.waitFor(connection.get(), POLLOUT) ? std::move(connection) : Fd();
}

// All that the server sends before it closes.
std::optional<std::string> bv_url_filter_sock_srv_read(int socket, const Deadline& deadline) {
    std::string reply(messageLimit, '\0');
    for (size_t length = 0; length < reply.size() && deadline.waitFor(socket, POLLIN);) {
        const ssize_t count = readSome(socket, std::span(reply).subspan(length));
        if (count < 0) break;
        if (count == 0) return reply.substr(0, length);
        length += count;
    }
    return std::nullopt;
}

std::optional<std::string> bv_url_filter_send_bvufsatp_request(const RatingQuery& query,
                                                               std::string_view request,
                                                               const UrlFilterConfig& config) {
    const Deadline deadline{std::chrono::seconds(config.pUrlFilterRatingTimeout)};
    const uint16_t port = config.pszProxyEnable ? config.pszProxyPort : config.pBvUrlFilterHostPort;
    const Fd connection = bv_url_filter_tcp_connect(query.serverAddress, port, deadline);
    // The request is far smaller than a new socket's buffer, so sending it never has to wait.
    if (!connection || !sendAll(connection.get(), request)) {
        return std::nullopt;
    }
    return bv_url_filter_sock_srv_read(connection.get(), deadline);
}

// False unless an HTTP reply came.
bool bv_url_filter_bvufsaci_request(const RatingQuery& query, RatingResult& result, RatingType type,
                                    const UrlFilterConfig& config) {
    const std::string request = bv_url_filter_build_bvufsatp_request(query, type, config);
    const auto reply = bv_url_filter_send_bvufsatp_request(query, request, config);
    return reply && bv_url_filter_parse_http(*reply, result);
}

}  // namespace

Rating bv_url_filter_bvufsaci_cmr(const RatingQuery& query, RatingResult& result,
                                  const UrlFilterConfig& config) {
    result = {};
    if (!bv_url_filter_bvufsaci_check_mimetype(query.path)) return Rating::NotListed;
    const RatingType type = config.pDrtrMode ? RatingType::Dynamic : RatingType::Normal;
    if (!bv_url_filter_bvufsaci_request(query, result, type, config) ||
        result.category >= categoryCodeCount) {
        return Rating::Failed;
    }
    switch (result.status) {
        case statusListed: return Rating::Listed;
        case statusNotListed: return Rating::NotListed;
        default: return Rating::Failed;
    }
}

bool bv_url_filter_bvufsaci_check_mimetype(std::string_view path) {
    if (path.size() <= g_ignore_mime[0].size()) return true;
    const std::string_view file = path.substr(0, path.find('?'));
    // Some servers read a path otherwise than as its bytes end: they drop what follows a ";" in a
    // segment, or decode an escape into a "?" or a zero byte at which the name ends. Such a path
    // is rated, whatever it seems to end in.
    if (file.find_first_of(";%") != file.npos) return true;
    return std::ranges::none_of(g_ignore_mime,
                                [&](std::string_view ending) { return file.ends_with(ending); });
}

std::string bv_url_filter_build_bvufsatp_request(const RatingQuery& query, RatingType type,
                                                 const UrlFilterConfig& config) {
    const std::string server = concat(config.pszBvUrlFilterHost.view().substr(0, serverNameLimit),
                                      ":", std::to_string(config.pBvUrlFilterHostPort));
    const std::string fields[] = {
        config.pszProxyEnable ? "http://" + server : "",
        std::string(1, static_cast<char>(type)),
        config.pszVendorId.str(),
        config.pszSubscriptionId.str(),
        bv_url_filter_memcpy_encode(config.pszUserId),
        std::string(type == RatingType::Unlisted ? "-" : query.blockedCodes),
        config.pszOriginProtocol.str(),
        bv_url_filter_memcpy_encode(query.host.substr(0, ratedHostLimit), ":"),
        std::string(query.port.empty() ? "80" : query.port),
    };
    const std::string start = concat("GET ", join(fields, "/"), "/");
    const std::string end = concat(
        " HTTP/1.1\r\nAccept: */*\r\nAccept-Language: en-us\r\nUser-Agent: BVUFSATP/1.0\r\nHost:  ",
        server, config.pszProxyEnable ? "\r\nProxy-Connection" : "\r\nConnection",
        ": close\r\n\r\n");

    // Were an overlong URL a failed rating, padding it would get any site past the filter.
    const size_t room = messageLimit - 1 - start.size() - end.size();
    const std::string_view path = query.path.substr(query.path.starts_with('/') ? 1 : 0);
    return concat(start, bv_url_filter_memcpy_encode(path, {}, room), end);
}

bool bv_url_filter_parse_http(std::string_view reply, RatingResult& result) {
    result = {};
    constexpr std::string_view version = "HTTP/1.1";
    if (!reply.starts_with(version) && !reply.starts_with("HTTP/1.0")) return false;
    const auto httpStatus = scanNumber(reply.substr(version.size()));
    if (!httpStatus) return false;

    result.status = statusUnknown;
    for (const auto& [http, status] : statusOfHttp) {
        if (http == *httpStatus) result.status = status;
    }
    bv_url_filter_get_xml_tags(reply, result);
    return true;
}

std::optional<Ipv4> bvGethostbyname(const std::string& name) {
    const hostent* entry = gethostbyname(name.c_str());
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) return std::nullopt;
    Ipv4 address;
    std::copy_n(entry->h_addr_list[0], address.octets.size(), address.octets.begin());
    return address;
}

}  // namespace qm7
