#include "bvss/bvURLFilterConf.h"

#include "base/encode.h"
#include "base/strings.h"
#include "bvss/bvService.h"
#include "bvss/bvShm.h"
#include "bvss/bvURLFilterKeys.h"
#include "libbvcfg/bvcfg.h"

namespace qm7 {
namespace {

GuardedSegment configSegment(urlConfigKey);

constexpr std::string_view presetCategories[] = {
    "000102030405060708091425",  // General
    "000102040607081425",        // PG13
    "01060814",                  // Young male
    "01060814",                  // Young female
    "",                          // No restrictions
};
constexpr int customPreset = std::size(presetCategories);

struct NumberRule {
    int min, max, fallback;
};
constexpr NumberRule offByDefault{0, 1, 0};
constexpr NumberRule onByDefault{0, 1, 1};
constexpr NumberRule portRule{0, 65535, 80};

// Reads the keys of one module that start with `prefix`, and counts those that fell back.
class KeyReader {
public:
    KeyReader(const bvcfg_handle* file, std::string_view module, std::string prefix = {})
        : file_(file), module_(module), prefix_(std::move(prefix)) {}

    int fallbacks() const { return fallbacks_; }

    std::string_view text(std::string_view key, std::string_view fallback = {}) {
        return orElse(find(key), fallback);
    }

    std::optional<int> numberWithin(std::string_view key, int min, int max) const {
        const auto text = find(key);
        const int number = leadingNumber(text.value_or(""));
        return text && number >= min && number <= max ? std::optional(number) : std::nullopt;
    }

    int number(std::string_view key, NumberRule rule) {
        return orElse(numberWithin(key, rule.min, rule.max), rule.fallback);
    }

    // The text of a number that must be 0.
    std::string_view zeroText(std::string_view key) {
        return orElse(numberWithin(key, 0, 0) ? find(key) : std::nullopt, std::string_view("0"));
    }

private:
    std::optional<std::string_view> find(std::string_view key) const {
        return bvcfg_get_param_value(file_, module_, concat(prefix_, key));
    }

    template <typename T>
    T orElse(std::optional<T> value, T fallback) {
        if (!value) ++fallbacks_;
        return value.value_or(fallback);
    }

    const bvcfg_handle* file_;
    std::string_view module_;
    std::string prefix_;
    int fallbacks_ = 0;
};

void readFilterKeys(KeyReader& keys, UrlFilterConfig& config) {
    config.pszVendorId = keys.text("vendor_id", "BRV");
    config.pszSubscriptionId = keys.text("subscription_id", defaultSubscriptionId);
    config.pszUserId = keys.text("user_id", "-");
    config.pszOriginProtocol = keys.zeroText("origin_protocol");
    config.pszBvUrlFilterHost = keys.text("url_filter_host", defaultRatingHost);
    config.pUrlFilterEnable = keys.number("url_filter_enable", onByDefault);
    config.pBvUrlFilterHostPort = keys.number("url_filter_host_port", portRule);
    config.pDrtrMode = keys.number("drtr_mode", offByDefault);
    config.pDenyOnError = keys.number("deny_on_error", offByDefault);
    config.pUrlCacheSize = keys.number("url_cache_size", {1, 65535, 500});
    config.pUrlFilterCacheExpireTime = keys.number("url_cache_expire_time", {10, 259200, 3600});
    config.pUrlFilterRatingTimeout = keys.number("url_rating_timeout", {1, 120, 3});
    config.pszIdleTime = keys.number(idleTimeoutKey, {60, 86400, 1800});
    config.DefaultPeruserSetting = keys.number("per_user_setting", offByDefault);
}

void readProxyKeys(KeyReader& keys, UrlFilterConfig& config) {
    config.pszProxyEnable = keys.number("proxy_enable", offByDefault);
    config.pszProxyHost = keys.text("proxy_host");
    config.pszProxyPort = keys.number("proxy_port", portRule);
    config.pszProxyUsername = keys.text("proxy_username");
}

void readHardwareKeys(KeyReader& keys, UrlFilterConfig& config) {
    config.pszVendorID = keys.text("vendor_id", "QVN2203718");
    config.pszBoxIP = keys.text("box_ip", "192.168.0.1/");
}

void readPolicy(KeyReader& keys, std::string_view presetKey, UrlFilterPolicy& policy) {
    const int preset = keys.number(presetKey, {0, customPreset, 0});
    const std::string_view categories = preset == customPreset
                                            ? keys.text(customCategoriesKey, presetCategories[0])
                                            : presetCategories[preset];
    ParseCategory(policy.blocked, categories.substr(0, 2 * categoryCount));
    policy.blockedCodes = Convert2BrisvaneCat(policy.blocked);

    for (int entry = 0; entry < scheduleEntries; ++entry) {
        const auto field = [&](const char* name, int count) {
            return keys.numberWithin(scheduleKey(name, entry), 0, count - 1);
        };
        const auto day = field("day", daysPerWeek);  // Day 7 marks an unused entry.
        const auto first = field("time_start", slotsPerDay);
        const auto last = field("time_end", slotsPerDay);
        if (day && first && last) bv_convert_time(*day, *first, *last, policy.schedule);
    }
}

void readAccount(KeyReader keys, UrlFilterUser& account) {
    account.name = keys.text("name");
    if (account.name.empty()) return;
    account.status = keys.number("status", offByDefault);
    readPolicy(keys, accountPresetKey, account.policy);
    // No default can stand in for what a parent meant an account to see.
    if (keys.fallbacks() > 0) {
        account.name.clear();
        account.policy.schedule = {};
    }
}

// The count of values that fell back. Without a file that is all of them.
int readConfig(const bvcfg_handle* file, UrlFilterConfig& config) {
    KeyReader filter(file, filterModule), policy(file, filterModule, defaultPolicyPrefix);
    KeyReader proxy(file, "proxy"), hardware(file, "hardwareinfo");
    readFilterKeys(filter, config);
    readProxyKeys(proxy, config);
    if (file) readHardwareKeys(hardware, config);
    readPolicy(policy, defaultPresetKey, config.defaultPolicy);
    for (int index = 0; index < accountCount; ++index) {
        config.accounts[index] = bvReadUrlFilterUser(file, index);
    }
    return filter.fallbacks() + policy.fallbacks() + proxy.fallbacks() + hardware.fallbacks();
}

std::string optionElement(std::string_view name) {
    return concat("<option value=\"", name, "\">", name, "</option>");
}

// Adds the item if there is `room`. It is measured before escaping, so that an apostrophe costs no
// other account its place.
void AddOneSelectItem(std::string& list, size_t& room, std::string_view name) {
    constexpr size_t spare = 2;
    const size_t length = optionElement(name).size();
    if (length + spare > room) return;
    room -= length;
    list += optionElement(htmlEscape(name));
}

}  // namespace

UrlFilterUser bvReadUrlFilterUser(const bvcfg_handle* file, int index) {
    UrlFilterUser account{};
    readAccount({file, filterModule, accountKey(index, "")}, account);
    return account;
}

int bvLoadUrlFilterConf(const std::string& path) {
    // Read before the record is locked: the file's lock may be long in coming.
    const BvcfgFile file(path);
    UrlFilterConfig config{};
    const int fallbacks = readConfig(file, config);
    return SetUrlConf(config) == 0 && file ? -fallbacks : -1;
}

int CopyUrlConfToLocal(UrlFilterConfig& config) {
    const Locked<UrlFilterConfig> shared(configSegment);
    if (!shared) return -1;
    config = *shared;
    return 0;
}

int SetUrlConf(const UrlFilterConfig& config) {
    const Locked<UrlFilterConfig> shared(configSegment);
    if (!shared) return -1;
    *shared = config;
    return 0;
}

const UrlFilterPolicy* bvSetCurrentPolicyByUser(std::string_view name, int index,
                                                const UrlFilterConfig& config) {
    if (name.empty()) return &config.defaultPolicy;
    if (!isAccountIndex(index)) return nullptr;
    const UrlFilterUser& account = config.accounts[index];
    if (!account.isEnabled() || account.name != name) return nullptr;
    return &account.policy;
}

std::string bvGetUserOptions(size_t capacity) {
    UrlFilterConfig config;
    if (CopyUrlConfToLocal(config) != 0) return {};
    std::string options;
    for (const UrlFilterUser& account : config.accounts) {
        if (!account.isEnabled()) continue;
        AddOneSelectItem(options, capacity, account.name);
    }
    return options;
}

std::string bvGetNRUserOptions(size_t capacity) {
    return bvGetUserOptions(capacity);
}

}  // namespace qm7
