#include "wardproxy/ht_mstring.h"

#include <algorithm>

#include "base/strings.h"

namespace qm7 {
namespace {

constexpr size_t npos = std::string_view::npos;

int compareLengths(std::string_view a, std::string_view b) {
    return a.size() > b.size() ? -1 : 1;
}

int compareStarts(std::string_view a, std::string_view b, size_t count,
                  int (*compare)(std::string_view, std::string_view)) {
    if (a.size() < count) return -1;
    return b.size() < count ? 1 : compare(a.substr(0, count), b.substr(0, count));
}

}  // namespace

std::string_view trimleft(std::string_view text, std::string_view set) {
    return text.substr(std::min(text.find_first_not_of(set), text.size()));
}

std::string_view trimright(std::string_view text, std::string_view set) {
    return text.substr(0, text.find_last_not_of(set) + 1);
}

size_t mstrchr_nqs(std::string_view text, std::string_view openers, std::string_view closers,
                   char byte) {
    if (openers.size() != closers.size()) return npos;
    if (openers.find(byte) != npos || closers.find(byte) != npos) return npos;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == byte) return at;
        const size_t kind = openers.find(text[at]);
        if (kind != npos) at = text.find(closers[kind], at + 1);
        if (at == npos) break;
    }
    return npos;
}

std::string mstripqs(std::string_view quoted) {
    std::string text;
    for (size_t at = 1; at + 1 < quoted.size(); ++at) {
        if (quoted[at] == '\\' && ++at + 1 == quoted.size()) break;
        text += quoted[at];
    }
    return text;
}

int mstrcmp(std::string_view a, std::string_view b) {
    return a.size() == b.size() ? a.compare(b) : compareLengths(a, b);
}

int mstrcasecmp(std::string_view a, std::string_view b) {
    return a.size() == b.size() ? memcasecmp(a, b) : compareLengths(a, b);
}

int mstrncmp(std::string_view a, std::string_view b, size_t count) {
    return compareStarts(a, b, count, mstrcmp);
}

int mstrncasecmp(std::string_view a, std::string_view b, size_t count) {
    return compareStarts(a, b, count, mstrcasecmp);
}

int memcasecmp(std::string_view a, std::string_view b) {
    for (size_t at = 0; at < std::min(a.size(), b.size()); ++at) {
        const int difference = uint8_t(toUpper(b[at])) - uint8_t(toUpper(a[at]));
        if (difference != 0) return difference;
    }
    return 0;
}

int mstrstr(std::string_view haystack, std::string_view needle) {
    const size_t at = haystack.find(needle);
    return at == npos ? -1 : static_cast<int>(at);
}

int mstrcasestr(std::string_view haystack, std::string_view needle) {
    return mstrstr(toUpper(haystack), toUpper(needle));
}

}  // namespace qm7
