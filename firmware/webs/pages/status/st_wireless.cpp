// The list of wireless stations.
#include <ctime>

#include "base/strings.h"
#include "config/local_time.h"
#include "platform/radio.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/markup.h"
#include "webs/pages/reply.h"
#include "webs/pages/status/status.h"

namespace qm7 {
namespace {

std::vector<RadioStation> stations;

std::string dateOf(time_t moment) {
    const std::tm local = localTime(moment);
    std::array<char, 64> text{};
    return {text.data(), std::strftime(text.data(), text.size(), "%a %b %e %T %Y\n", &local)};
}

std::optional<std::string> show_wireless_client(const VarEntry&, int index) {
    if (index == 0) stations = radioStations();
    if (index >= std::ssize(stations)) return std::nullopt;
    const RadioStation& station = stations[index];
    return concat("<tr><td><b>", tableText(dateOf(station.connected)), "</b></td><td colspan=2><b>",
                  tableText(station.mac.upperStr(':')), "</b></td></tr>");
}

constexpr auto rows =
    withCommonRows(row::list("show_wireless_client", show_wireless_client, VF_RAW));

}  // namespace

constinit const VarTable st_wireless_html_vars = rows;

// Open to the user account.
void st_wireless_post(WebVar& request) {
    if (!changeLanguage(request)) SendReloadHtml(request, "st_wireless.html");
}

}  // namespace qm7
