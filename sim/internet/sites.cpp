#include "sites.h"

#include "base/encode.h"
#include "base/strings.h"
#include "rating.h"

namespace qm7::sim {
namespace {

constexpr char rawBytes[] = "application/octet-stream";

Response bulk(size_t mebibytes) {
    constexpr size_t blockSize = 256 * 1024, blocksPerMebibyte = 4;
    std::string block(blockSize, '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i);
    return {.contentType = rawBytes, .body = block, .copies = mebibytes * blocksPerMebibyte};
}

}  // namespace

Response answer(const Request& request) {
    constexpr std::string_view bulkPath = "/bulk/";
    const std::string_view path = request.target;
    if (request.host == ratingHost) return answerRating(path);
    if (path == "/echo") return {.contentType = rawBytes, .body = request.body};
    if (path.starts_with(bulkPath)) return bulk(leadingNumber(path.substr(bulkPath.size())));

    const std::string site = htmlEscape(request.host);
    return {.body = concat("<!DOCTYPE html>\n<title>", site, "</title>\n<h1>Welcome to ", site,
                           "</h1>\n<p>You asked for ", htmlEscape(request.target), " from ",
                           request.peer.str(), ".</p>\n")};
}

}  // namespace qm7::sim
