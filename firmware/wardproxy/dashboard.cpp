#include "wardproxy/dashboard.h"

#include "base/encode.h"
#include "base/strings.h"
#include "bvss/bvAVEnforcer.h"
#include "bvss/bvGetHardwareInfo.h"
#include "bvss/bvPages.h"
#include "bvss/bvURLFilter.h"

namespace qm7 {
namespace {

std::string_view withoutSuffix(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix) ? text.substr(0, text.size() - suffix.size()) : text;
}

}  // namespace

bool check_dashboard_url(std::string_view host, std::string_view url) {
    const std::string_view dashboard = bvave_GetAVServerURL();
    const auto dashboardHost = hostOfTarget(dashboard);
    if (!url.ends_with(boxIdentityPlaceholder) || !dashboardHost) return false;

    const std::string_view path = pathOfTarget(dashboard);
    return host == canonicalHost(*dashboardHost) &&
           withoutSuffix(pathOfTarget(url), boxIdentityPlaceholder) == (path.empty() ? "/" : path);
}

std::string withBoxIdentity(std::string_view head, std::string_view url) {
    const size_t urlEnd = url.data() + url.size() - head.data();
    return concat(head.substr(0, urlEnd - boxIdentityPlaceholder.size()), "?BOXID=", bvGetBoxID(),
                  "&VID=", urlEncode(bvGetVendorID()), head.substr(urlEnd));
}

}  // namespace qm7
