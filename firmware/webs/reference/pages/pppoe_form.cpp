// The PPPoE form: dialling, hanging up, and saving one session or both.
#include <cstdio>

#include "base/parse.h"
#include "base/strings.h"
#include "board/dialers.h"
#include "board/link_events.h"
#include "board/wan.h"
#include "platform/clock.h"
#include "rtl8651/rtl8651.h"
#include "webs/reference/pages/handlers.h"
#include "webs/reference/pages/pppoe_fields.h"
#include "webs/template/posted_number.h"

namespace qm7::reference {
namespace {

std::optional<unsigned> announceSession(const Request& request, const char* action) {
    const auto session = request.number("sessionID", {0, wanSessions - 1});
    std::printf("%s: %d\n", action, session.value_or(-1));
    if (!session) return std::nullopt;
    return static_cast<unsigned>(*session);
}

// "p" or "p1-p2", each a plain port number; nothing for any other text.
std::optional<Range<uint16_t>> postedPortRange(std::string_view text) {
    const auto ends = split(text, '-');
    if (ends.size() > 2) return std::nullopt;
    std::vector<uint16_t> ports;
    for (std::string_view end : ends) {
        const auto port = postedNumber(end, boundsOf(sizeof(uint16_t), false));
        if (end.empty() || !port) return std::nullopt;
        ports.push_back(static_cast<uint16_t>(*port));
    }
    const auto [first, last] = std::ranges::minmax(ports);
    return Range<uint16_t>{first, last};
}

// False when an address or port range is not posted whole.
bool normalise(Text<32>& rule, DestnetType kind) {
    if (rule.empty()) return true;
    if (kind == DestnetType::AddressRange) {
        const auto range = postedRange(rule);
        if (!range) return false;
        rule = concat(range->first.str(), "-", range->last.str());
    } else if (kind == DestnetType::TcpPorts || kind == DestnetType::UdpPorts) {
        const auto range = postedPortRange(rule);
        if (!range) return false;
        rule = format("%u-%u", range->first, range->last);
    }
    return true;
}

// False when a value does not fit its field; the caller puts the session back.
bool storeOneOfSeveral(const Request& request, PppoeCfgParam& session, const std::string& suffix) {
    if (!storeFields(
            request,
            {field::choice("lanType", session.lanType), field::box("enable", session.enable)},
            suffix)) {
        return false;
    }
    if (session.lanType == unnumberedLan && !storeFields(request, blockFields(session), suffix)) {
        return false;
    }
    if (session.defaultSession == 1) return true;
    for (size_t rule = 0; rule < session.destnet.size(); ++rule) {
        const std::string ruleSuffix = suffix + std::to_string(rule + 1);
        if (!storeFields(request, destinationFields(session, rule), ruleSuffix) ||
            !normalise(session.destnet[rule], session.destnetType[rule])) {
            return false;
        }
    }
    return true;
}

// Whether anything changed; nothing, with the session as it was, when a value does not fit.
std::optional<bool> storePostedSession(const Request& request, uint32_t type, unsigned index) {
    PppoeCfgParam& session = pppoeRow(index);
    const PppoeCfgParam before = session;
    const std::string suffix = std::to_string(index);
    const bool fits =
        storeSession(request, session, suffix) &&
        (type != CONNTYPE_MULTIPLE_PPPOE || storeOneOfSeveral(request, session, suffix)) &&
        (type != CONNTYPE_UNNUMBERED_PPPOE || storeUnnumbered(request, session));
    if (!fits) {
        session = before;
        return std::nullopt;
    }
    return !sameBytes(session, before);
}

// The posted default session, unless it names none that is enabled.
std::optional<unsigned> postedDefaultSession(const Request& request) {
    const auto posted = request.number("default_session", {0, wanSessions - 1});
    if (!posted || pppoeRow(*posted).enable != 1) return std::nullopt;
    return static_cast<unsigned>(*posted);
}

void tearDown(unsigned session) {
    if (pppoeRow(session).dialState == DIALSTATE_DISCONNECTED) return;
    // The event would otherwise take down whichever session came up last.
    pppoeRow(0).whichPppObjId = session;
    board_ipDownEventTableDriverAccess();
    pppd_stop(session);
}

// What a saved change puts in force: the switch's default session, and the sessions that hang up.
struct SessionChange {
    std::optional<unsigned> defaultSession;
    PerSession<bool> hangsUp{};
};

void putInForce(const SessionChange& change) {
    if (change.defaultSession) rtl8651_setPppoeDefaultDialSessionId(*change.defaultSession);
    for (unsigned session = 0; session < wanSessions; ++session) {
        if (change.hangsUp[session]) tearDown(session);
    }
}

// Nothing, with every session as it was, when a value does not fit its field.
std::optional<SessionChange> storeSessions(const Request& request, uint32_t type) {
    const bool multiple = type == CONNTYPE_MULTIPLE_PPPOE;
    const auto before = pRomeCfgParam->pppoeCfgParam;
    PerSession<bool> changed{};
    for (unsigned session = 0; session < sessionsOfType(type); ++session) {
        const auto posted = storePostedSession(request, type, session);
        if (!posted) {
            pRomeCfgParam->pppoeCfgParam = before;
            return std::nullopt;
        }
        changed[session] = *posted;
    }

    SessionChange change;
    if (multiple) change.defaultSession = postedDefaultSession(request);
    const unsigned primary = multiple ? change.defaultSession.value_or(firstEnabledSession()) : 0;
    for (unsigned session = 0; session < sessionsOfType(type); ++session) {
        change.hangsUp[session] =
            changed[session] || pppoeRow(session).defaultSession != (session == primary);
    }
    if (multiple) {
        for (PppoeCfgParam& session : pRomeCfgParam->pppoeCfgParam) session.defaultSession = 0;
        pppoeRow(primary).defaultSession = 1;
        pppoeRow(primary).lanType = 0;
    }

    noteConnectionType(type);
    if (isPppoeType(type)) wanSide().connType = static_cast<ConnType>(type);
    return change;
}

}  // namespace

void asp_setPppoe(Request& request) {
    const int type = request.number("pppoeType");
    const std::string_view action = request.text("submit2");
    if (action.starts_with("Dial")) {
        if (const auto session = announceSession(request, "Dial")) {
            pppd_start(*session);
            sleepFor(1s);
        }
    } else if (action.starts_with("Hang up")) {
        if (const auto session = announceSession(request, "Hang_Up")) pppd_stop(*session);
    } else if (action.starts_with("Refresh")) {
        std::puts("Refresh");
    } else {
        // A session hangs up only once its change is saved.
        const auto change = storeSessions(request, type);
        if (!change) return refuseValue(request);
        if (!save(request, TabId::Pppoe)) return;
        putInForce(*change);
    }
    request.redirect(format("pppoe.asp?pppoeType=%d", type));
}

}  // namespace qm7::reference
