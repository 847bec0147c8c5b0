#include "base/encode.h"

#include "base/strings.h"

namespace qm7 {
namespace {

bool isOneOf(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

// Removes the word that `line` starts with, and returns its value.
std::string takePppdWord(std::string_view& line) {
    const char quote = isOneOf(line[0], "\"'") ? line[0] : '\0';
    std::string word;
    size_t i = quote ? 1 : 0;
    for (; i < line.size() && (quote ? line[i] != quote : !isOneOf(line[i], " \t")); ++i) {
        if (quote && line[i] == '\\' && i + 1 < line.size()) ++i;
        word += line[i];
    }
    line.remove_prefix(std::min(i + 1, line.size()));
    return word;
}

}  // namespace

std::string htmlEscape(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string scriptEscape(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (isControl(c) || isOneOf(c, "\\\"'<>&")) {
            appendf(escaped, "\\x%02x", static_cast<unsigned char>(c));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string urlEncode(std::string_view text, std::string_view keep) {
    std::string encoded;
    for (char c : text) {
        if (isLetter(c) || isDigit(c) || isOneOf(c, "-._~") || isOneOf(c, keep)) {
            encoded += c;
        } else {
            appendf(encoded, "%%%02X", static_cast<unsigned char>(c));
        }
    }
    return encoded;
}

std::string pppdWord(std::string_view text) {
    if (!text.empty() && text.find_first_of(" \"'\\#") == std::string_view::npos) {
        return std::string(text);
    }
    return pppdQuoted(text);
}

std::string pppdQuoted(std::string_view text) {
    return concat("\"", replaceAll(replaceAll(text, "\\", "\\\\"), "\"", "\\\""), "\"");
}

std::vector<std::string> splitPppdWords(std::string_view line) {
    std::vector<std::string> words;
    while (!(line = trim(line)).empty()) words.push_back(takePppdWord(line));
    return words;
}

std::string chatEscape(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (isOneOf(c, "'\\^")) {
            appendf(escaped, "\\%03o", c);
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace qm7
