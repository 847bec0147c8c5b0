/*
 * Answers rating questions whose parameters are the segments of a path. A question must get past
 * the silence flag, then a count of its fields, then a lookup of its host in a small table. The
 * flag is shared by all connections, so one request can quiet the service for the others.
 */
#include "rating.h"

#include <atomic>
#include <map>

#include "base/strings.h"

namespace qm7::sim {
namespace {

// Of a question's path, split at each "/".
enum Field { Root, Mode, Vendor, Subscription, User, Codes, Protocol, Host, Port, FieldsNeeded };

const std::map<std::string, unsigned> codeOfSite = {
    {"adult.example.test", 3},
    {"games.example.test", 33},
};

std::atomic<bool> silent = false;

// The codes stand two hex digits each with nothing between them: "0321" holds 3 and 33, and so
// lists games.
bool listsCode(std::string_view codes, unsigned code) {
    for (size_t at = 0; at < codes.size(); at += 2) {
        if (parseNumber<unsigned>(codes.substr(at, 2), 16) == code) return true;
    }
    return false;
}

}  // namespace

// The two control paths are matched before the flag is looked at, or a silenced service could
// never be told to speak again.
Response answerRating(std::string_view path) {
    if (path == "/silence" || path == "/speak") {
        silent = path == "/silence";
        return {.body = silent ? "silent\n" : "answering\n"};
    }
    if (silent) return {.silent = true};

    const auto fields = split(path, '/');
    if (fields.size() < FieldsNeeded) return {.status = "400 Bad Request"};
    const auto site = codeOfSite.find(toLower(fields[Host].substr(0, fields[Host].find(':'))));
    // It names a site's category only when the question lists it.
    if (site == codeOfSite.end() || !listsCode(fields[Codes], site->second)) return {};
    return {.status = "404 Not Found", .body = format("<BlkC>%02X</BlkC>\r\n", site->second)};
}

}  // namespace qm7::sim
