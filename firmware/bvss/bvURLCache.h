// The rating cache that wardproxy's children share. It keeps categories and not verdicts, because
// the next request for a URL may come under another policy. `nodes` is the configured cache size.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/text.h"

namespace qm7 {

using UrlCacheKey = Text<80>;

struct UrlCategories {
    uint16_t category;
    std::array<uint16_t, 4> furtherCodes;

    bool operator==(const UrlCategories&) const = default;
};

enum class CacheLookup { Hit = 0, Miss = -1, Expired = -2 };

// The size of the segment.
size_t urlCacheBytes(uint32_t nodes);

// Empties the cache. -1 when the segment cannot be had, as when it was made for fewer nodes.
int bvInitUrlFilterCache(uint32_t nodes);

// `categories` is written only on a hit.
[[nodiscard]] CacheLookup bvQueryUrlCache(uint32_t nodes, const UrlCacheKey& key,
                                          UrlCategories& categories);
// A full cache gives up the entry that was used longest ago. 0 or -1.
int bvUrlCacheAddNode(uint32_t nodes, const UrlCacheKey& key, uint32_t lifetime,
                      const UrlCategories& categories);

// The host and the path without its query. Nothing when that is too long, or would read as the
// key of some other URL.
std::optional<UrlCacheKey> RemoveOptionalArgInURL(std::string_view host, std::string_view path);

size_t bvGetUrlCacheHashIndex(std::string_view key);

}  // namespace qm7
