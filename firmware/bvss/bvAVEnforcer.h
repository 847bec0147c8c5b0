// Anti-virus enforcement: keeps what the router knows about each PC fresh, and now and then sends
// the PC's user to the security service's dashboard.
#pragma once

#include <string>
#include <string_view>

#include "bvss/bvURLFilterConf.h"
#include "libbvClientInfo/bvIPMAC.h"

namespace qm7 {

// The settings belong to the calling process. A key that is absent keeps its value.
void bvave_LoadSettings(const std::string& configFile);
std::string_view bvave_GetAVServerURL();

// For every request: has bvdpd look at a PC that is new or whose state is old, and push the newest
// pattern to an outdated one. True when it asked for the state.
bool bvave_HookTrigger(LanClient& pc);

// Whether to answer this request with the anti-virus page, which is then counted as shown.
// An empty `host_exception` setting exempts every host.
[[nodiscard]] bool bvave_HookAction(LanClient& pc, std::string_view host, std::string_view uri,
                                    const UrlFilterConfig& config);

// The PC's user has opened the dashboard, and is left alone for the report interval.
void bvave_NoteDashboardVisit(LanClient& pc);

// Whether the URI looks like a page, and not like a picture or a script inside one.
bool IsHtmlURL(std::string_view uri);

}  // namespace qm7
