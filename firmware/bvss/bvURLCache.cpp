#include "bvss/bvURLCache.h"

#include <algorithm>
#include <span>

#include "base/endian.h"
#include "base/strings.h"
#include "bvss/bvShm.h"
#include "platform/clock.h"

namespace qm7 {
namespace {

GuardedSegment cacheSegment(urlCacheKey);

constexpr size_t letterBuckets = 26;

// A node's offset from the start of the segment; 0 for none.
using Link = uint32_t;

struct UrlCacheHeader {
    std::array<Link, letterBuckets + 1> buckets;
    Link oldest, newest, firstFree;
};
static_assert(sizeof(UrlCacheHeader) == 120);

struct UrlCacheNode {
    UrlCacheKey key;
    int32_t expiry;
    UrlCategories categories;
    Padding<2> padding;
    Link next;  // In its bucket, or on the free list.
    Link newer, older;
};
static_assert(sizeof(UrlCacheNode) == 108 && offsetof(UrlCacheNode, next) == 96);

// The lists of a locked cache. A process can be killed in the middle of an edit, and a child can
// outlive a change of size, so no link is trusted and no walk is longer than the cache.
class UrlCache {
public:
    UrlCache(void* segment, uint32_t size)
        : header_(*static_cast<UrlCacheHeader*>(segment)),
          nodes_(reinterpret_cast<UrlCacheNode*>(&header_ + 1), size) {}

    void format() {
        header_ = {};
        for (size_t i = nodes_.size(); i-- > 0;) pushFree(nodes_[i]);
    }

    CacheLookup lookUp(std::string_view key, UrlCategories& categories) {
        Link* place = findInChain(key, [&](const UrlCacheNode& node) { return node.key == key; });
        UrlCacheNode* node = place ? nodeAt(*place) : nullptr;
        if (!node) return CacheLookup::Miss;
        if (node->expiry < wallClock()) {
            evict(*node);
            return CacheLookup::Expired;
        }
        leaveUseList(*node);
        becomeNewest(*node);
        categories = node->categories;
        return CacheLookup::Hit;
    }

    bool add(const UrlCacheNode& entry) {
        UrlCacheNode* node = takeNode();
        Link* end = findInChain(entry.key, [](const UrlCacheNode&) { return false; });
        if (!node || !end) return false;
        *node = entry;
        becomeNewest(*node);
        *end = linkTo(*node);
        return true;
    }

private:
    UrlCacheNode* nodeAt(Link link) const {
        const Link offset = link - Link{sizeof header_};
        const size_t index = offset / sizeof(UrlCacheNode);
        const bool valid = offset % sizeof(UrlCacheNode) == 0 && index < nodes_.size();
        return valid ? &nodes_[index] : nullptr;
    }

    Link linkTo(const UrlCacheNode& node) const { return urlCacheBytes(&node - nodes_.data()); }

    // The link that leads to the first matching node of the key's bucket, else the one that ends
    // the chain. Null when the chain has no end.
    template <typename Matches>
    Link* findInChain(std::string_view key, Matches matches) {
        Link* place = &header_.buckets[bvGetUrlCacheHashIndex(key)];
        for (size_t steps = 0; steps <= nodes_.size(); ++steps) {
            UrlCacheNode* node = nodeAt(*place);
            if (!node || matches(*node)) return place;
            place = &node->next;
        }
        return nullptr;
    }

    void leaveUseList(UrlCacheNode& node) {
        UrlCacheNode* older = nodeAt(node.older);
        UrlCacheNode* newer = nodeAt(node.newer);
        (older ? older->newer : header_.oldest) = node.newer;
        (newer ? newer->older : header_.newest) = node.older;
        node.newer = node.older = 0;
    }

    void becomeNewest(UrlCacheNode& node) {
        UrlCacheNode* previous = nodeAt(header_.newest);
        node.older = header_.newest;
        (previous ? previous->newer : header_.oldest) = linkTo(node);
        header_.newest = linkTo(node);
    }

    void pushFree(UrlCacheNode& node) {
        node = {.next = header_.firstFree};
        header_.firstFree = linkTo(node);
    }

    void evict(UrlCacheNode& node) {
        leaveUseList(node);
        Link* place = findInChain(node.key, [&](UrlCacheNode& other) { return &other == &node; });
        if (place && *place == linkTo(node)) *place = node.next;
        pushFree(node);
    }

    UrlCacheNode* takeNode() {
        if (UrlCacheNode* oldest = nodeAt(header_.oldest); oldest && header_.firstFree == 0) {
            evict(*oldest);
        }
        UrlCacheNode* node = nodeAt(header_.firstFree);
        if (node) header_.firstFree = node->next;
        return node;
    }

    UrlCacheHeader& header_;
    std::span<UrlCacheNode> nodes_;
};

}  // namespace

size_t urlCacheBytes(uint32_t nodes) {
    return sizeof(UrlCacheHeader) + nodes * sizeof(UrlCacheNode);
}

int bvInitUrlFilterCache(uint32_t nodes) {
    const SegmentAccess segment(cacheSegment, urlCacheBytes(nodes));
    if (!segment) return -1;
    UrlCache(segment.address(), nodes).format();
    return 0;
}

CacheLookup bvQueryUrlCache(uint32_t nodes, const UrlCacheKey& key, UrlCategories& categories) {
    const SegmentAccess segment(cacheSegment, urlCacheBytes(nodes));
    return segment ? UrlCache(segment.address(), nodes).lookUp(key, categories) : CacheLookup::Miss;
}

int bvUrlCacheAddNode(uint32_t nodes, const UrlCacheKey& key, uint32_t lifetime,
                      const UrlCategories& categories) {
    const SegmentAccess segment(cacheSegment, urlCacheBytes(nodes));
    if (!segment) return -1;
    UrlCache cache(segment.address(), nodes);
    const UrlCacheNode entry{key, static_cast<int32_t>(wallClock() + lifetime), categories};
    if (cache.add(entry)) return 0;
    cache.format();  // Only a cache that is damaged, or was never formatted, has no room.
    return cache.add(entry) ? 0 : -1;
}

std::optional<UrlCacheKey> RemoveOptionalArgInURL(std::string_view host, std::string_view path) {
    path = path.substr(0, path.find('?'));
    std::array<char, UrlCacheKey::capacity> joined;
    if (host.size() + path.size() > joined.size()) return std::nullopt;
    // Otherwise "adult.tes" with "t/" would plant its harmless rating under "adult.test/".
    if (contains(host, "/") || !(path.empty() || path.starts_with('/'))) return std::nullopt;

    const std::string_view text(
        joined.begin(), std::ranges::copy(path, std::ranges::copy(host, joined.begin()).out).out);
    UrlCacheKey key;
    key = text;
    return key == text ? std::optional(key) : std::nullopt;  // A zero byte cuts the key short.
}

size_t bvGetUrlCacheHashIndex(std::string_view key) {
    constexpr std::string_view commonPrefix = "www.";
    if (key.size() >= 6 && strnicmp(key, commonPrefix, commonPrefix.size()) == 0) {
        key.remove_prefix(commonPrefix.size());
    }
    return !key.empty() && isLetter(key[0]) ? toLower(key[0]) - 'a' : letterBuckets;
}

}  // namespace qm7
