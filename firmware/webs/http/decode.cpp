#include "webs/http/decode.h"

#include <cstdio>

#include "base/strings.h"

namespace qm7 {
namespace {

constexpr auto npos = std::string_view::npos;

// Where the "/" before the segment that ends at `end` stands.
size_t slashBefore(const std::string& path, size_t end) {
    return end == 0 ? npos : path.rfind('/', end - 1);
}

}  // namespace

std::optional<std::string> strdecode(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
                return std::nullopt;
            }
            c = static_cast<char>(hexit(text[i + 1]) << 4 | hexit(text[i + 2]));
            i += 2;
        }
        if (c == '\0') return std::nullopt;
        decoded += c;
    }
    return decoded;
}

std::string_view encodedPrefix(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text;
    text = text.substr(0, limit);
    const size_t escape = text.find('%', limit < 2 ? 0 : limit - 2);
    return text.substr(0, escape);
}

std::string b64_decode(std::string_view text, size_t limit) {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string decoded;
    uint32_t bits = 0;
    int bitCount = 0;
    for (char c : text) {
        if (decoded.size() == limit) break;
        const size_t digit = alphabet.find(c);
        if (digit == npos) continue;
        bits = bits << 6 | digit;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            decoded += static_cast<char>(bits >> bitCount);
        }
    }
    return decoded;
}

std::optional<BasicLogin> basicCredentials(std::string_view authorization) {
    constexpr std::string_view scheme = "Basic ";
    constexpr size_t maxCredentialsSize = 100;
    if (!authorization.starts_with(scheme)) return std::nullopt;
    const std::string text = b64_decode(authorization.substr(scheme.size()), maxCredentialsSize);
    const size_t colon = text.find(':');
    if (colon == npos) return std::nullopt;
    return BasicLogin{text.substr(0, colon), text.substr(colon + 1)};
}

std::string de_dotdot(std::string path) {
    constexpr std::string_view parent = "/..";
    for (size_t at; (at = path.find("/../")) != npos;) {
        const size_t segment = slashBefore(path, at);
        if (segment == npos) break;
        path.erase(segment, at + parent.size() - segment);
    }
    while (path.ends_with(parent)) {
        const size_t segment = slashBefore(path, path.size() - parent.size());
        if (segment == npos) break;
        path.erase(segment);
    }
    return path;
}

std::optional<std::vector<FormPair>> decodeForm(std::string_view text, size_t limit) {
    std::vector<FormPair> pairs;
    for (std::string_view pair : split(text, '&')) {
        if (pairs.size() == limit) break;
        const size_t equals = pair.find('=');
        if (equals == npos) {
            if (!pair.empty()) std::puts("HTTP: key pair error!");
            continue;
        }
        const std::string_view name = pair.substr(0, equals);
        auto value = strdecode(pair.substr(equals + 1));
        // A page reads a field it cannot find as off or empty, so one that does not decode must
        // not simply be missing: the whole post goes.
        if (!value || !strdecode(name)) {
            std::puts("HTTP: key pair error!");
            return std::nullopt;
        }
        pairs.push_back({std::string(name), std::move(*value)});
    }
    return pairs;
}

}  // namespace qm7
