// Undoing the encodings in which paths, forms and credentials travel.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm7 {

// "%XX" becomes its byte and "+" a space. Nothing for a "%" without two hexadecimal digits after it
// or for a zero byte: readers take such a text in different ways, so none may act on it.
std::optional<std::string> strdecode(std::string_view text);

// The first `limit` bytes of an encoded text, less an escape that the limit would cut.
std::string_view encodedPrefix(std::string_view text, size_t limit);

// At most `limit` bytes. Characters outside the base64 alphabet are skipped.
std::string b64_decode(std::string_view text, size_t limit);

struct BasicLogin {
    std::string name, password;
};

// What the value of an Authorization header holds; nothing unless it is of the Basic scheme.
std::optional<BasicLogin> basicCredentials(std::string_view authorization);

// Folds "segment/.." wherever a "/" precedes the segment: "a/b/../c" is "a/c", "a/../c" stays.
std::string de_dotdot(std::string path);

struct FormPair {
    std::string name;   // As sent.
    std::string value;  // Decoded.
};

// The first `limit` pairs of "a=1&b=2". A pair without "=" is reported and skipped; nothing when a
// name or a value does not decode.
[[nodiscard]] std::optional<std::vector<FormPair>> decodeForm(std::string_view text, size_t limit);

}  // namespace qm7
