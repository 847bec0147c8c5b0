#include "bvss/bvURLFilterStatistic.h"

#include "bvss/bvShm.h"
#include "platform/clock.h"

namespace qm7 {
namespace {

GuardedSegment statisticSegment(urlStatisticKey);

template <typename Work>
int withStatistic(Work work) {
    const Locked<UrlFilterStatistic> statistic(statisticSegment);
    if (!statistic) return -1;
    work(*statistic);
    return 0;
}

}  // namespace

int bvResetURLStatisticCount() {
    return withStatistic([](UrlFilterStatistic& statistic) {
        statistic = {.resetTime = static_cast<int32_t>(wallClock())};
    });
}

int bvResetUrlFilterCountByClient(std::string_view account, int index) {
    if (account.empty() || !isAccountIndex(index)) return -1;
    return withStatistic([&](UrlFilterStatistic& statistic) { statistic.accounts[index] = {}; });
}

int bvAddUrlFilterStatisticCount(uint32_t code, const CategoryFlags& blocked,
                                 std::string_view account, int index) {
    if (code >= categoryCodeCount || (!account.empty() && !isAccountIndex(index))) return -1;
    const size_t category = categoryOfCode(code);
    return withStatistic([&](UrlFilterStatistic& statistic) {
        auto& counts = account.empty() ? statistic.withoutAccount : statistic.accounts[index];
        ++counts[category].visits;
        if (blocked[category] == 1) ++counts[category].blocked;
    });
}

int bvGetURLStatisticCount(UrlFilterStatistic& statistic) {
    return withStatistic([&](const UrlFilterStatistic& shared) { statistic = shared; });
}

int bvDumpURLStatisticCount() {
    return withStatistic([](const UrlFilterStatistic&) {});
}

}  // namespace qm7
