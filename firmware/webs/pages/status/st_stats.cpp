// The statistics page: the traffic of each side since the last reset.
#include "base/file.h"
#include "base/process.h"
#include "base/strings.h"
#include "platform/radio.h"
#include "rtl8651/rtl8651.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"
#include "webs/pages/status/status.h"

namespace qm7 {
namespace {

enum Direction : uint32_t { Received, Sent };

// The kernel's counters cannot be cleared, so a reset counts on from what the page showed last.
TrafficCounters lastWanReading, lastWirelessReading;

std::string trafficText(const TrafficCounters& now, const TrafficCounters& base,
                        uint32_t direction) {
    const bool sent = direction == Sent;
    return format(
        "%u %s, %u %s", sent ? now.txPackets - base.txPackets : now.rxPackets - base.rxPackets,
        message(Msg::Packets), sent ? now.txBytes - base.txBytes : now.rxBytes - base.rxBytes,
        message(Msg::ByteUnit));
}

// ifconfig leaves the counters in a file.
std::optional<TrafficCounters> readCounters(const char* interface) {
    run({"ifconfig", interface});
    const auto text = readFile(concat("/var/tmp/if.", interface));
    if (!text) return std::nullopt;
    auto words = splitWords(*text);
    words.resize(4);
    const auto counter = [&](size_t index) {
        return static_cast<uint32_t>(parseNumber<uint64_t>(words[index]).value_or(0));
    };
    return TrafficCounters{counter(0), counter(1), counter(2), counter(3)};
}

std::string interfaceTraffic(const char* interface, TrafficCounters& lastReading,
                             const TrafficCounters& base, uint32_t direction) {
    const auto counters = readCounters(interface);
    lastReading = counters.value_or(TrafficCounters{});
    return trafficText(lastReading, counters ? base : TrafficCounters{}, direction);
}

std::string show_lan_packet(const VarEntry& row) {
    IntfCounters lan{};
    rtl8651_getIntfCounters(lanCounter, lan);
    return trafficText({lan.txPackets, lan.txBytes, lan.rxPackets, lan.rxBytes}, {}, row.min);
}

std::string show_wan_packet(const VarEntry& row) {
    return interfaceTraffic("ppp0", lastWanReading, cfg.wan_stats_base, row.min);
}

std::string show_wireless_packet(const VarEntry& row) {
    return interfaceTraffic("ath0", lastWirelessReading, cfg.wla_stats_base, row.min);
}

constexpr auto rows = withCommonRows(row::value("lan_rcv_pkts", show_lan_packet, 0, Received),
                                     row::value("lan_snd_pkts", show_lan_packet, 0, Sent),
                                     row::value("wan_rcv_pkts", show_wan_packet, 0, Received),
                                     row::value("wan_snd_pkts", show_wan_packet, 0, Sent),
                                     row::value("wla_rcv_pkts", show_wireless_packet, 0, Received),
                                     row::value("wla_snd_pkts", show_wireless_packet, 0, Sent));

}  // namespace

constinit const VarTable st_stats_html_vars = rows;

void st_stats_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    cfg.wan_stats_base = lastWanReading;
    cfg.wla_stats_base = lastWirelessReading;
    rtl8651_ResetCounter(lanCounter);
    radioResetCounters();
    SendReloadHtml(request, "st_stats.html");
}

}  // namespace qm7
