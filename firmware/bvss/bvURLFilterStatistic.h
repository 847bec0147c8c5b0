// How many rated requests fell into each category, and how many of those were blocked.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "bvss/bvURLFilterConf.h"

namespace qm7 {

struct CategoryCount {
    uint32_t visits, blocked;
};
using CategoryCounts = std::array<CategoryCount, categoryCount>;

struct UrlFilterStatistic {
    CategoryCounts withoutAccount;
    std::array<CategoryCounts, accountCount> accounts;
    int32_t resetTime;
};
static_assert(sizeof(UrlFilterStatistic) == 4668);

// Each gives 0, or -1 when it did nothing.
int bvResetURLStatisticCount();
int bvResetUrlFilterCountByClient(std::string_view account, int index);
// Counts a visit, and a block when `blocked` holds the code's category. An empty `account` stands
// for the PCs that are not logged on.
int bvAddUrlFilterStatisticCount(uint32_t code, const CategoryFlags& blocked,
                                 std::string_view account, int index);
int bvGetURLStatisticCount(UrlFilterStatistic& statistic);
// Prints nothing: it only shows that the counters can be reached.
int bvDumpURLStatisticCount();

}  // namespace qm7
