// The decision on one HTTP request of a PC: relay it, block it or ask for a logon.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bvss/bvURLFilterConf.h"
#include "bvss/bvURLRater.h"
#include "libbvClientInfo/bvIPMAC.h"

namespace qm7 {

enum class FilterResult {
    Allow = 1,
    Block = 2,  // One policy for all.
    // The rest come only in per-user mode.
    BlockUser = 4,        // The logon ends by idle time-out.
    BlockUserDenied = 5,  // The logon has a fixed time, or no limit.
    NotLoggedOn = 6,
    LogonExpired = 7,
    LogonIdle = 8,
};

struct FilterRequest {
    std::string_view target;  // Of the request line: a path, or a URL that starts with "http://".
    std::string_view host;    // The Host header; empty when there is none.
    std::string_view port = "80";
};

// Also ages the PC's session, fills the cache and counts the visit. `config` is a copy made for
// this request; `rating` says why after a block.
[[nodiscard]] FilterResult bvURLFilter(LanClient& client, const FilterRequest& request,
                                       const UrlFilterConfig& config, RatingResult& rating);

// Whether the filter applies, at `now`, the policy of the account that `session` names. The report
// shows a PC's account only then.
bool appliesAccountOf(const ClientParental& session, const UrlFilterConfig& config, uint32_t now);

// A target without the scheme and host that it may start with.
std::string_view pathOfTarget(std::string_view target);

// The host that a target in absolute form ("http://host/path") names, which a server takes in place
// of the Host header; nothing for a path.
std::optional<std::string_view> hostOfTarget(std::string_view target);

// A host as every check compares it, whatever a client's spelling: without blanks and tabs around
// it, a port or one trailing dot, in lower case.
std::string canonicalHost(std::string_view host);

// The address of a host that is four numbers with dots; an empty number is 0.
std::optional<Ipv4> HostIsIpForm(std::string_view host);

}  // namespace qm7
