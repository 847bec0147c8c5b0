// The URL filter's settings: wardproxy loads them from the configuration file into shared memory,
// where its children, webs and bvdpd read them. Integers are in the machine's byte order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/endian.h"
#include "base/text.h"
#include "bvss/bvURLCategory.h"
#include "bvss/bvURLFilterSchedule.h"
#include "libbvClientInfo/client_record.h"
#include "libbvcfg/bvcfg.h"

namespace qm7 {

inline constexpr int accountCount = 10;  // Account 0 is the parent's.

constexpr bool isAccountIndex(int index) {
    return index >= 0 && index < accountCount;
}

struct UrlFilterPolicy {
    CategoryFlags blocked;
    Text<201> blockedCodes;  // Convert2BrisvaneCat of `blocked`.
    FilterSchedule schedule;
    Padding<1> padding;

    bool blocksAnything() const { return blocked != CategoryFlags{}; }
    bool blocksCode(uint32_t code) const { return blocked[categoryOfCode(code)] == 1; }
};
static_assert(sizeof(UrlFilterPolicy) == 350 && offsetof(UrlFilterPolicy, schedule) == 307);

struct UrlFilterUser {
    Text<33> name;  // Empty: no such account.
    Padding<1> padding;
    uint16_t status;  // 1 enabled.
    UrlFilterPolicy policy;

    // The one judgement of which accounts may be used: the login list offers these, a logon finds
    // only these and the filter applies only their policies.
    bool isEnabled() const { return !name.empty() && status == 1; }
};
static_assert(sizeof(UrlFilterUser) == 386);

// An account's name from bv.conf as this record holds it, and so as the login list shows it and a
// session keeps it.
constexpr std::string_view listedName(std::string_view name) {
    return name.substr(0, decltype(UrlFilterUser::name)::capacity);
}

struct UrlFilterConfig {
    // Fields of the rating request.
    Text<32> pszVendorId, pszSubscriptionId, pszUserId;
    Text<2> pszOriginProtocol;
    Text<128> pszBvUrlFilterHost;
    uint16_t pUrlFilterEnable, pBvUrlFilterHostPort, pDrtrMode, pDenyOnError;
    Padding<2> padding1;
    uint32_t pUrlCacheSize;
    Padding<4> reserved1;
    uint32_t pUrlFilterCacheExpireTime;
    uint16_t pUrlFilterRatingTimeout;
    // An HTTP proxy on the way to the rating service.
    uint16_t pszProxyEnable;
    Text<128> pszProxyHost;
    uint16_t pszProxyPort;
    Text<128> pszProxyUsername;
    Text<128> pszProxyPassword;  // Left empty: nothing sends it, and anyone can read the segment.
    Padding<390> reserved2;
    uint32_t pszIdleTime;
    uint16_t DefaultPeruserSetting;  // 1: every PC must log on to an account.
    UrlFilterPolicy defaultPolicy;
    std::array<UrlFilterUser, accountCount> accounts;
    Text<17> pszVendorID;  // The router maker's, unlike pszVendorId.
    Text<16> pszBoxIP;     // Read it through bvGetBoxIp.
    Padding<3> padding2;

    FilterMode filterMode() const {
        if (pUrlFilterEnable == 0) return FilterMode::Off;
        return DefaultPeruserSetting != 0 ? FilterMode::PerUser : FilterMode::OnePolicy;
    }
};
static_assert(sizeof(UrlFilterConfig) == 5280);
static_assert(offsetof(UrlFilterConfig, pUrlCacheSize) == 236);
static_assert(offsetof(UrlFilterConfig, pszIdleTime) == 1028);
static_assert(offsetof(UrlFilterConfig, accounts) == 1384);

// Rebuilds the shared record from the file. Minus the count of values that took their defaults;
// -1 also when the file could not be read, and the record then holds the built-in defaults.
int bvLoadUrlFilterConf(const std::string& path);

// Account `index` of the file, as the shared record holds it once loaded: without a name where the
// file has no account there or one of its keys is unusable.
UrlFilterUser bvReadUrlFilterUser(const bvcfg_handle* file, int index);

// 0, or -1 with nothing copied. The record is all zero until wardproxy has loaded it.
int CopyUrlConfToLocal(UrlFilterConfig& config);
int SetUrlConf(const UrlFilterConfig& config);

// The policy of the account that a PC is logged on to, or the default policy when `name` is empty.
// Null when the record no longer has that account at that index, or no longer enables it.
const UrlFilterPolicy* bvSetCurrentPolicyByUser(std::string_view name, int index,
                                                const UrlFilterConfig& config);

// The <option> elements of the enabled accounts, escaped: those that fit in `capacity`.
inline constexpr size_t userOptionsCapacity = 920;
std::string bvGetUserOptions(size_t capacity = userOptionsCapacity);
std::string bvGetNRUserOptions(size_t capacity = userOptionsCapacity);

}  // namespace qm7
