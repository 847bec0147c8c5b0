#include "bvss/bvURLCategory.h"

#include "base/strings.h"

namespace qm7 {
namespace {

struct Category {
    uint8_t code;  // At the rating service.
    std::string_view name;
};

// The position is the category's number in the configuration file and in the agents' reports.
constexpr std::array<Category, categoryCount> categories = {{
    {1, "Adult/Mature Content"},
    {3, "Pornography"},
    {4, "Sex Education"},
    {5, "Intimate Apparel/Swimsuit"},
    {6, "Nudity"},
    {8, "Alcohol/Tobacco"},
    {9, "Illegal/Questionable"},
    {11, "Gambling"},
    {14, "Violence/Hate/Racism"},
    {15, "Weapons"},
    {16, "Abortion"},
    {20, "Arts/Entertainment"},
    {21, "Business/Economy"},
    {22, "Cult/Occult"},
    {25, "Illegal Drugs"},
    {27, "Education"},
    {29, "Cultural Institutions"},
    {31, "Financial Services"},
    {32, "Brokerage/Trading"},
    {33, "Games"},
    {34, "Government/Legal"},
    {35, "Millitary"},
    {36, "Political/Activist Group"},
    {37, "Health"},
    {38, "Computers/Internet"},
    {39, "Hacking/Proxy Avoidance"},
    {40, "Search Engines/Portals"},
    {42, "Web Communications"},
    {45, "Job Search/Careers"},
    {46, "News/Media"},
    {47, "Personals/Dating"},
    {49, "Reference"},
    {51, "Chat/Instant Messaging"},
    {52, "Email"},
    {53, "Newsgroups"},
    {54, "Religion"},
    {58, "Shopping"},
    {59, "Auctions"},
    {60, "Real Estate"},
    {61, "Society/Lifestyle"},
    {62, "Gay/Lesbian"},
    {64, "Restaurants/Dining/Food"},
    {65, "Sports/Recreation/Hobbies"},
    {66, "Travel"},
    {67, "Vehicles"},
    {68, "Humor/Jokes"},
    {69, "Streaming Media/MP3"},
    {71, "Software Downloads"},
    {72, "Pay to Surf"},
    {87, "For Kids"},
    {88, "Web Advertisement"},
    {89, "Web Hosting"},
    {0, "Unused"},
}};

}  // namespace

constinit const std::array<std::string_view, categoryCount> UrlFilterCategoryList = [] {
    std::array<std::string_view, categoryCount> names;
    for (size_t i = 0; i < categoryCount; ++i) names[i] = categories[i].name;
    return names;
}();

constinit const std::array<uint8_t, categoryCodeCount> gBvUrlFilterDefinedCatMap = [] {
    std::array<uint8_t, categoryCodeCount> map{};
    map.fill(unusedCategory);
    for (size_t i = 0; i < categoryCount; ++i) map[categories[i].code] = static_cast<uint8_t>(i);
    return map;
}();

size_t categoryOfCode(uint32_t code) {
    return code < categoryCodeCount ? gBvUrlFilterDefinedCatMap[code] : unusedCategory;
}

int ParseCategory(CategoryFlags& flags, std::string_view text) {
    if (text.size() % 2 != 0) return -1;
    flags = {};
    for (size_t at = 0; at < text.size(); at += 2) {
        const int number = leadingNumber(text.substr(at, 2));
        if (number >= 0 && number < int{unusedCategory}) flags[number] = 1;
    }
    return 0;
}

std::string Convert2BrisvaneCat(const CategoryFlags& flags) {
    std::string codes;
    for (unsigned code = 0; code < categoryCodeCount; ++code) {
        if (flags[categoryOfCode(code)] == 1) appendf(codes, "%02x", code);
    }
    return codes;
}

}  // namespace qm7
