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
    const auto now = bvci_Now();
    logon.mode = session.mode;
    switch (session.stateAt(now, FilterMode::PerUser, idleLimit)) {
        case SessionState::None: return FilterResult::NotLoggedOn;
        case SessionState::Unapplied: return std::nullopt;  // The default policy.
        case SessionState::Idle: session.userName.clear(); return FilterResult::LogonIdle;
        case SessionState::Expired: session.userName.clear(); return FilterResult::LogonExpired;
        case SessionState::Live: break;
    }
    if (session.countsActivity()) session.lastActivity = now;
    logon.name = session.userName;
    logon.index = session.userIndex;
    return std::nullopt;
}

// Ends an override whose time is up.
bool isOverridden(ClientParental& session) {
    if (session.overrideHoldsAt(bvci_Now(), FilterMode::OnePolicy)) return true;
    session.superuserOverride = 0;
    return false;
}

// The decision, where the PC's session makes it.
std::optional<FilterResult> decideBySession(LanClient& client, const UrlFilterConfig& config,
                                            Logon& logon) {
    const bool perUser = config.filterMode() == FilterMode::PerUser;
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

// Where the host begins in a target of the form "scheme://host/path"; 0 for a path.
size_t authorityStart(std::string_view target) {
    constexpr std::string_view separator = "://";
    const size_t end = target.find(separator);
    if (end == target.npos || end == 0 || !isLetter(target.front())) return 0;
    const bool isScheme = std::ranges::all_of(target.substr(0, end), [](char c) {
        return isLetter(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    });
    return isScheme ? end + separator.size() : 0;
}

bool isServiceHost(std::string_view host) {
    return std::ranges::any_of(serviceHosts, [=](auto entry) { return equalsNoCase(host, entry); });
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
    if (config.filterMode() != FilterMode::PerUser) return FilterResult::Block;
    return logon.mode == SessionMode::IdleTimeout ? FilterResult::BlockUser
                                                  : FilterResult::BlockUserDenied;
}

}  // namespace

FilterResult bvURLFilter(LanClient& client, const FilterRequest& request,
                         const UrlFilterConfig& config, RatingResult& rating) {
    if (config.filterMode() == FilterMode::Off) return FilterResult::Allow;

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

bool appliesAccountOf(const ClientParental& session, const UrlFilterConfig& config, uint32_t now) {
    const SessionState state = session.stateAt(now, config.filterMode(), config.pszIdleTime);
    return state == SessionState::Live &&
           bvSetCurrentPolicyByUser(session.userName.view(), session.userIndex, config);
}

std::string_view pathOfTarget(std::string_view target) {
    const size_t authority = authorityStart(target);
    if (authority == 0) return target;
    return target.substr(std::min(target.find('/', authority), target.size()));
}

std::optional<std::string_view> hostOfTarget(std::string_view target) {
    const size_t start = authorityStart(target);
    if (start == 0) return std::nullopt;
    const std::string_view authority =
        target.substr(start, target.find_first_of("/?#", start) - start);
    return authority.substr(std::min(authority.rfind('@') + 1, authority.size()));
}

std::string canonicalHost(std::string_view host) {
    constexpr std::string_view blanks = " \t";
    host.remove_prefix(std::min(host.find_first_not_of(blanks), host.size()));
    host = host.substr(0, host.find_last_not_of(blanks) + 1);
    // The colon of an address in brackets is no port's.
    if (const size_t colon = host.rfind(':');
        colon != host.npos && !contains(host.substr(colon), "]")) {
        host = host.substr(0, colon);
    }
    if (host.ends_with('.')) host.remove_suffix(1);
    return toLower(host);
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
