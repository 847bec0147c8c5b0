// The client of the outside rating service: one HTTP request for each URL.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/address.h"
#include "bvss/bvURLFilterConf.h"

namespace qm7 {

inline constexpr size_t furtherCodeCount = 4;

struct RatingResult {
    uint32_t status;  // The reply's HTTP status in the service's numbering: 1 for 200, 0 for 404.
    uint32_t code;
    uint32_t domainType;
    // After a block, the code that caused it. After a failed rating it may be 0 or beyond the
    // known codes: look it up with categoryOfCode.
    uint32_t category;
    std::array<uint32_t, furtherCodeCount> furtherCodes;  // 0 after the last.
};

// The views are of the caller's texts.
struct RatingQuery {
    std::string_view blockedCodes;
    std::string_view host, port, path;  // Of the URL to rate; the path with its query.
    Ipv4 serverAddress;                 // Of the rating service, or of the proxy before it.
};

// Each is its letter in the request. An `Unlisted` request carries no blocked codes.
enum class RatingType : char { Unlisted = 'A', Dynamic = 'C', Normal = 'N' };

enum class Rating {
    Failed = -1,
    Listed = 0,     // In one of the query's categories, and the result says which.
    NotListed = 1,  // In none of them.
};

// Every code that has a category: asked with these, the service tells what a URL is.
inline constexpr std::string_view gszAllHVCat =
    "010304050608090B0E0F10141516191B1D1F2021222324252627282A2D2E2F31333435363A3B3C3D3E404142434445"
    "4748575859";

// Asks the service, for no longer than the configured time-out.
[[nodiscard]] Rating bv_url_filter_bvufsaci_cmr(const RatingQuery& query, RatingResult& result,
                                                const UrlFilterConfig& config);

// Whether the path is rated at all: pictures and style sheets are not. `path` is the whole path
// that the server reads, so that what it ends in is its real end.
bool bv_url_filter_bvufsaci_check_mimetype(std::string_view path);

// Always shorter than 2,048 bytes: a path that would not fit is cut, and the URL is rated by the
// part that fits (a failed rating would let a padded URL through).
std::string bv_url_filter_build_bvufsatp_request(const RatingQuery& query, RatingType type,
                                                 const UrlFilterConfig& config);
// False when the reply does not start with an HTTP status line.
[[nodiscard]] bool bv_url_filter_parse_http(std::string_view reply, RatingResult& result);

std::optional<Ipv4> bvGethostbyname(const std::string& name);

}  // namespace qm7
