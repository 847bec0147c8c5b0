// Views of buffers and stored layouts as bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace qm7 {

using Bytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;

// A type whose every byte belongs to a field, so that its bytes are its value.
template <typename T>
concept Layout = std::has_unique_object_representations_v<T> && !std::is_pointer_v<T> &&
                 !std::is_same_v<T, std::string_view> && !std::is_same_v<T, Bytes> &&
                 !std::is_same_v<T, MutableBytes>;

template <Layout T>
Bytes bytesOf(const T& object) {
    return {reinterpret_cast<const uint8_t*>(&object), sizeof object};
}

template <Layout T>
MutableBytes mutableBytesOf(T& object) {
    return {reinterpret_cast<uint8_t*>(&object), sizeof object};
}

inline Bytes asBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view asText(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The layout that starts at `offset`, or nothing when the bytes end before it does.
template <Layout T>
std::optional<T> readLayout(Bytes bytes, size_t offset = 0) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
    T object;
    std::memcpy(&object, bytes.data() + offset, sizeof object);
    return object;
}

template <Layout T>
bool isAllZero(const T& object) {
    return std::ranges::all_of(bytesOf(object), [](uint8_t byte) { return byte == 0; });
}

template <Layout T>
bool sameBytes(const T& a, const T& b) {
    return std::ranges::equal(bytesOf(a), bytesOf(b));
}

}  // namespace qm7
