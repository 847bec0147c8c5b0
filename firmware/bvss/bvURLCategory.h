// The categories that a policy can block, and the rating service's codes for them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm7 {

inline constexpr size_t categoryCount = 53;
inline constexpr size_t unusedCategory = 52;  // Takes the unknown codes; never blocked.
inline constexpr size_t categoryCodeCount = 100;

extern const std::array<std::string_view, categoryCount> UrlFilterCategoryList;
extern const std::array<uint8_t, categoryCodeCount> gBvUrlFilterDefinedCatMap;

// The category of a code; unusedCategory for any that the map does not know.
size_t categoryOfCode(uint32_t code);

// 1 where the category is blocked.
using CategoryFlags = std::array<uint16_t, categoryCount>;

// Sets exactly the flags of a text of two-digit category numbers, "000114". -1, with the flags
// untouched, when its length is odd.
int ParseCategory(CategoryFlags& flags, std::string_view text);

// The codes of the blocked categories as the rating service takes them: hexadecimal pairs.
std::string Convert2BrisvaneCat(const CategoryFlags& flags);

}  // namespace qm7
