// Helpers for the byte ranges of header lines. A view that one returns is a part of its argument.
#pragma once

#include <string>
#include <string_view>

namespace qm7 {

// Without the leading, or the trailing, bytes that occur in `set`.
std::string_view trimleft(std::string_view text, std::string_view set);
std::string_view trimright(std::string_view text, std::string_view set);

// The first `byte` outside any stretch from an opener to the closer at the same position in
// `closers`, or npos. Stretches do not nest and know no escapes.
size_t mstrchr_nqs(std::string_view text, std::string_view openers, std::string_view closers,
                   char byte);

// The inside of a quoted string, with its backslash escapes undone.
std::string mstripqs(std::string_view quoted);

// 0 when equal. Length decides first: -1 when `a` is the longer, 1 when it is the shorter.
int mstrcmp(std::string_view a, std::string_view b);
int mstrcasecmp(std::string_view a, std::string_view b);
// The first `count` bytes; -1 when `a` has fewer, 1 when `b` has.
int mstrncmp(std::string_view a, std::string_view b, size_t count);
int mstrncasecmp(std::string_view a, std::string_view b, size_t count);
// For ranges of one length: the upper-cased byte of `b` less that of `a` where they first differ.
int memcasecmp(std::string_view a, std::string_view b);

// The offset of the first occurrence, or -1.
int mstrstr(std::string_view haystack, std::string_view needle);
int mstrcasestr(std::string_view haystack, std::string_view needle);

}  // namespace qm7
