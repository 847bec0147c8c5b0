#include "bvss/bvAVEnforcer.h"

#include <algorithm>
#include <array>

#include "base/strings.h"
#include "bvss/bvService.h"
#include "bvss/bvnfRequestInterface.h"
#include "libbvClientInfo/bvClientInfo.h"
#include "libbvcfg/bvcfg.h"

namespace qm7 {
namespace {

constexpr uint32_t newcomerGrace = 60;
// Until the dashboard is opened, its user is reminded this often and this many times.
constexpr uint32_t reminderInterval = 180;
constexpr uint32_t maxReminders = 5;

struct Settings {
    uint32_t enabled = 1;
    uint32_t reportInterval = 86400;
    uint32_t outdateInterval = 1800;
    uint32_t updateInterval = 300;
    std::string dashboardUrl{defaultDashboardUrl};
    std::string hostExceptions;  // Prefixes, separated by ";".
} settings;

// Unsigned, so that a time in the future counts as long ago.
uint32_t secondsSince(uint32_t then) {
    return bvci_Now() - then;
}

bool isExemptHost(std::string_view host) {
    if (settings.hostExceptions.empty()) return true;
    return std::ranges::any_of(split(settings.hostExceptions, ';'), [=](std::string_view prefix) {
        return !prefix.empty() && equalsNoCase(host.substr(0, prefix.size()), prefix);
    });
}

// A PC without a live logon gets the login page first. This rule is the enforcer's own, kept apart
// from the filter's (ClientParental::stateAt) on purpose: it says when the dashboard may take over
// the PC's browser, not whether the logon holds. So a session without a time limit counts only
// once it has made no request for the whole interval: a PC in use under it is not taken over.
bool isLoggedOn(const ClientParental& session, const UrlFilterConfig& config, uint32_t interval) {
    if (session.userName.empty()) return false;
    switch (session.mode) {
        case SessionMode::IdleTimeout:
            return secondsSince(session.lastActivity) <= config.pszIdleTime;
        case SessionMode::ValidTime: return secondsSince(session.logonTime) <= session.validTime;
        case SessionMode::NoLimit: return secondsSince(session.lastActivity) >= interval;
    }
    return true;
}

bool claimRedirect(ClientInfo& client, const UrlFilterConfig& config) {
    ClientTimes& times = client.times;
    if (times.firstSeen == 0 || secondsSince(times.firstSeen) <= newcomerGrace) return false;
    if (client.av.status == AvStatus::Unix || client.exp.report) return false;

    const bool reminding = !times.dashboardVisited && times.redirectCount < maxReminders;
    const uint32_t interval = reminding ? reminderInterval : settings.reportInterval;
    if (secondsSince(times.lastRedirect) <= interval) return false;
    const bool needsLogon = config.filterMode() == FilterMode::PerUser;
    if (needsLogon && !isLoggedOn(client.parental, config, interval)) return false;

    times.redirectCount += 1;
    if (interval == settings.reportInterval) times.dashboardVisited = times.redirectCount = 0;
    times.lastRedirect = bvci_Now();
    return true;
}

bool claimPatternPush(ClientInfo& client) {
    if (client.av.status != AvStatus::OutdatedAv) return false;
    if (secondsSince(client.times.patternPushed) <= settings.updateInterval) return false;
    client.times.patternPushed = bvci_Now();
    return true;
}

// Runs `edit` on the PC's record. A PC that has none gets a pending one instead.
template <typename Edit>
void editOrEnrol(Ipv4 address, const Mac& mac, Edit edit) {
    if (!bvci_EditClient(mac, edit)) bvci_SetPending(address, mac);
}

}  // namespace

void bvave_LoadSettings(const std::string& configFile) {
    const BvcfgFile file(configFile);
    if (!file) return;
    const auto value = [&](const char* key) {
        return bvcfg_get_param_value(file, "avenforcer", key);
    };
    const auto readNumber = [&](const char* key, uint32_t& setting) {
        if (const auto text = value(key)) setting = leadingNumber(*text);
    };
    const auto readText = [&](const char* key, std::string& setting, size_t limit) {
        if (const auto text = value(key)) setting = text->substr(0, limit);
    };
    readNumber("enable", settings.enabled);
    readNumber("time_report", settings.reportInterval);
    readNumber("time_outdate", settings.outdateInterval);
    readNumber("time_update", settings.updateInterval);
    readText("url_avserver", settings.dashboardUrl, 255);
    readText("host_exception", settings.hostExceptions, 2047);
}

std::string_view bvave_GetAVServerURL() {
    return settings.dashboardUrl;
}

bool bvave_HookTrigger(LanClient& pc) {
    const auto mac = settings.enabled ? pc.mac() : std::nullopt;
    if (!mac) return false;

    bool stale = true, pushPattern = false;
    editOrEnrol(pc.address(), *mac, [&](ClientInfo& client) {
        stale = secondsSince(client.times.avStored) > settings.outdateInterval;
        pushPattern = !stale && claimPatternPush(client);
    });
    if (stale) bvnf_UpdateClientInfo(pc.address());
    if (pushPattern) bvnf_UpdateClientPattern(pc.address());
    return stale;
}

bool bvave_HookAction(LanClient& pc, std::string_view host, std::string_view uri,
                      const UrlFilterConfig& config) {
    if (!settings.enabled || settings.reportInterval == 0 || isExemptHost(host)) return false;
    const auto mac = pc.mac();
    if (!mac) return false;

    bool redirect = false;
    editOrEnrol(pc.address(), *mac, [&](ClientInfo& client) {
        redirect = IsHtmlURL(uri) && claimRedirect(client, config);
    });
    return redirect;
}

void bvave_NoteDashboardVisit(LanClient& pc) {
    const auto mac = pc.mac();
    if (!mac) return;
    bvci_EditClient(*mac, [](ClientInfo& client) {
        client.times.lastRedirect = bvci_Now();
        client.times.dashboardVisited = 1;
    });
}

bool IsHtmlURL(std::string_view uri) {
    constexpr size_t shortestFileName = 6;
    constexpr std::array<std::string_view, 5> pageExtensions = {".html", ".htm", ".asp", ".aspx",
                                                                ".php"};
    // The whole path: what a server reads ends where it ends.
    const std::string_view path = uri.substr(0, uri.find('?'));
    if (path.ends_with('/')) return true;
    if (path.size() < shortestFileName) return false;

    const auto last = [=](size_t count) { return path.substr(path.size() - count); };
    const bool hasExtension = last(4).starts_with('.') || last(5).starts_with('.');
    return !hasExtension || std::ranges::any_of(pageExtensions, [=](std::string_view extension) {
        return equalsNoCase(last(extension.size()), extension);
    });
}

}  // namespace qm7
