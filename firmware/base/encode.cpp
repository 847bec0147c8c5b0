#include "base/encode.h"

#include "base/strings.h"

namespace qm7 {
namespace {

bool isOneOf(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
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

}  // namespace qm7
