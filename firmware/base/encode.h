// Outside text is encoded where it leaves the firmware, by the one function for its destination.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm7 {

// For element content and for quoted attribute values.
std::string htmlEscape(std::string_view text);

// For the inside of a script's string literal, with either kind of quote. The result holds no
// markup character, so it is as safe in an event attribute as in a script element.
std::string scriptEscape(std::string_view text);

// Percent-encodes all but letters, digits, "-._~" and the characters of `keep`.
std::string urlEncode(std::string_view text, std::string_view keep = {});

// One word of a pppd options or secrets file: as it is when it needs no quoting. The caller has
// refused control characters.
std::string pppdWord(std::string_view text);
// The same word, always in quotes.
std::string pppdQuoted(std::string_view text);

// The values in a line of such a file. A word that starts with a quote runs to the matching one.
std::vector<std::string> splitPppdWords(std::string_view line);

// For the inside of a single-quoted string that a chat script sends.
std::string chatEscape(std::string_view text);

}  // namespace qm7
