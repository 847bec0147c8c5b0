#include "bvss/bvURLFilter.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>

#include "base/strings.h"
#include "bvss/bvService.h"
#include "bvss/bvURLCache.h"
#include "bvss/bvURLFilterStatistic.h"
#include "libbvClientInfo/bvClientInfo.h"

namespace qm7 {
namespace {

// ---- The PC's session ----

// The account that a request is made under; all zero for none.
struct Logon {
    decltype(ClientParental::userName) name;
    int index;
    SessionMode mode;
};

// Ends a session whose time is up, or notes the activity and fills `logon`.
std::optional<FilterResult> ageSession(ClientParental& session, uint32_t idleLimit, Logon& logon) {
    if (session.userName.empty()) return FilterResult::NotLoggedOn;
    const auto now = bvci_Now();
    logon.mode = session.mode;
    switch (logon.mode) {
        case SessionMode::IdleTimeout:
            if (now - session.lastActivity > idleLimit) {
                session.userName.clear();
                return FilterResult::LogonIdle;
            }
            [[fallthrough]];
        case SessionMode::NoLimit: session.lastActivity = now; break;
        case SessionMode::ValidTime:
            if (const int32_t limit = session.validTime;
                limit != 0 && static_cast<int32_t>(now - session.logonTime) > limit) {
                session.userName.clear();
                return FilterResult::LogonExpired;
            }
            break;
        default: return std::nullopt;  // Under the default policy.
    }
    logon.name = session.userName;
    logon.index = session.userIndex;
    return std::nullopt;
}

// Ends an override whose time is up.
bool isOverridden(ClientParental& session) {
    if (session.superuserOverride == 0) return false;
    if (session.validTime == 0 || bvci_Now() < session.overrideEnd) {
        return true;
    }
    session.superuserOverride = 0;
    return false;
}

// The decision, where the PC's session makes it.
std::optional<FilterResult> decideBySession(LanClient& client, const UrlFilterConfig& config,
                                            Logon& logon) {
    const bool perUser = config.DefaultPeruserSetting != 0;
    std::optional<FilterResult> decision;
    if (perUser) decision = FilterResult::NotLoggedOn;
    if (const auto mac = client.mac()) {
        bvci_EditClient(*mac, [&](ClientInfo& record) {
            if (perUser) {
                decision = ageSession(record.parental, config.pszIdleTime, logon);
            } else if (isOverridden(record.parental)) {
                decision = FilterResult::Allow;
            }
        });
    }
    return decision;
}

// ---- The URL ----

bool isServiceHost(std::string_view host) {
    const size_t colon = host.find(':');
    if (colon != host.npos && !parseNumber<uint16_t>(host.substr(colon + 1))) return false;
    return std::ranges::any_of(serviceHosts, [name = host.substr(0, colon)](auto entry) {
        return !entry.empty() && equalsNoCase(name, entry);
    });
}

// The service knows sites by name.
std::optional<std::string> nameBehindAddress(std::string_view host) {
    const auto address = HostIsIpForm(host);
    if (!address) return std::nullopt;
    const hostent* entry = gethostbyaddr(address->octets.data(), sizeof *address, AF_INET);
    return entry && entry->h_name ? std::optional<std::string>(entry->h_name) : std::nullopt;
}

// ---- Its rating ----

UrlCategories categoriesOf(const RatingResult& result) {
    UrlCategories categories{static_cast<uint16_t>(result.category)};
    std::ranges::copy(result.furtherCodes, categories.furtherCodes.begin());
    return categories;
}

bool namesCategories(const RatingResult& result) {
    return result.category != 0 || result.furtherCodes[0] != 0;
}

// Further codes, when there are any, speak for the URL; the one that blocks becomes its category.
bool isBlocked(const UrlFilterPolicy& policy, RatingResult& result) {
    if (result.furtherCodes[0] == 0) return policy.blocksCode(result.category);
    for (uint32_t code : result.furtherCodes) {
        if (code == 0) break;
        if (policy.blocksCode(code)) {
            result.category = code;
            return true;
        }
    }
    return false;
}

// Judges one URL under one policy, by the cache or else by the rating service.
class UrlJudge {
public:
    UrlJudge(const UrlFilterConfig& config, const UrlFilterPolicy& policy, const Logon& logon,
             const RatingQuery& query)
        : config_(config),
          policy_(policy),
          logon_(logon),
          query_(query),
          key_(RemoveOptionalArgInURL(query.host, query.path)) {}

    bool blocks(RatingResult& result) {
        result = {};
        if (recall(result)) {
            count(result.category != 0 ? result.category : result.furtherCodes[0]);
            return isBlocked(policy_, result);
        }
        switch (rate(result)) {
            case Rating::Listed:
                if (namesCategories(result)) remember(result);
                count(result.category);
                return isBlocked(policy_, result);
            case Rating::NotListed: learnCategories(result); return false;
            case Rating::Failed: break;
        }
        return config_.pDenyOnError != 0;
    }

private:
    bool recall(RatingResult& result) const {
        UrlCategories cached;
        if (!key_ || bvQueryUrlCache(config_.pUrlCacheSize, *key_, cached) != CacheLookup::Hit) {
            return false;
        }
        result.category = cached.category;
        std::ranges::copy(cached.furtherCodes, result.furtherCodes.begin());
        return true;
    }

    void remember(const RatingResult& result) const {
        if (!key_) return;
        bvUrlCacheAddNode(config_.pUrlCacheSize, *key_, config_.pUrlFilterCacheExpireTime,
                          categoriesOf(result));
    }

    void count(uint32_t code) const {
        bvAddUrlFilterStatisticCount(code, policy_.blocked, logon_.name, logon_.index);
    }

    Rating rate(RatingResult& result) {
        const auto& server =
            config_.pszProxyEnable ? config_.pszProxyHost : config_.pszBvUrlFilterHost;
        const auto address = bvGethostbyname(server.str());
        if (!address) return Rating::Failed;
        query_.serverAddress = *address;
        query_.blockedCodes = policy_.blockedCodes;
        return bv_url_filter_bvufsaci_cmr(query_, result, config_);
    }

    // "Not in this policy's categories" tells a stricter policy nothing, so unless the service
    // said what the URL is, it is asked again with every category.
    void learnCategories(const RatingResult& first) {
        if (first.furtherCodes[0] != 0) {
            remember(first);
            count(first.furtherCodes[0]);
            return;
        }
        query_.blockedCodes = gszAllHVCat;
        RatingResult second;
        const bool rated = bv_url_filter_bvufsaci_cmr(query_, second, config_) != Rating::Failed;
        if (rated) remember(second);
        count(rated ? second.category : 0);
    }

    const UrlFilterConfig& config_;
    const UrlFilterPolicy& policy_;
    const Logon& logon_;
    RatingQuery query_;
    std::optional<UrlCacheKey> key_;
};

FilterResult blockFor(const UrlFilterConfig& config, const Logon& logon) {
    if (config.DefaultPeruserSetting == 0) return FilterResult::Block;
    return logon.mode == SessionMode::IdleTimeout ? FilterResult::BlockUser
                                                  : FilterResult::BlockUserDenied;
}

}  // namespace

FilterResult bvURLFilter(LanClient& client, const FilterRequest& request,
                         const UrlFilterConfig& config, RatingResult& rating) {
    if (config.pUrlFilterEnable == 0) return FilterResult::Allow;

    Logon logon{};
    if (const auto decision = decideBySession(client, config, logon)) return *decision;
    const UrlFilterPolicy* policy = bvSetCurrentPolicyByUser(logon.name, logon.index, config);
    if (!policy) return FilterResult::NotLoggedOn;

    const std::string_view path = pathOfTarget(request.target);
    if (isServiceHost(request.host) || !policy->blocksAnything() ||
        bv_is_now_in_time_setting(policy->schedule) ||
        !bv_url_filter_bvufsaci_check_mimetype(path)) {
        return FilterResult::Allow;
    }

    const auto name = nameBehindAddress(request.host);
    const RatingQuery query{
        .host = name ? std::string_view(*name) : request.host, .port = request.port, .path = path};
    const bool blocked = UrlJudge(config, *policy, logon, query).blocks(rating);
    return blocked ? blockFor(config, logon) : FilterResult::Allow;
}

std::string_view pathOfTarget(std::string_view target) {
    constexpr std::string_view scheme = "http://";
    if (!target.starts_with(scheme)) return target;
    return target.substr(std::min(target.find('/', scheme.size()), target.size()));
}

std::optional<Ipv4> HostIsIpForm(std::string_view host) {
    if (host.find_first_not_of("0123456789.") != host.npos) return std::nullopt;
    const auto numbers = split(host, '.');
    Ipv4 address;
    if (numbers.size() != address.octets.size()) return std::nullopt;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const int number = leadingNumber(numbers[i]);
        if (numbers[i].size() > 3 || number > UINT8_MAX) return std::nullopt;
        address.octets[i] = static_cast<uint8_t>(number);
    }
    return address;
}

}  // namespace qm7
