#include "priority/link_check.h"

#include <array>

#include "base/file.h"
#include "base/process.h"
#include "board/link_hooks.h"
#include "platform/clock.h"
#include "priority/modem_query.h"

namespace qm7 {
namespace {

constexpr char referenceHost[] = "www.example.com";
constexpr char referenceAddress[] = "9.9.9.9";
// Until a link has told its own.
constexpr char fallbackPeer[] = "10.64.64.64";
constexpr char fallbackDns[] = "9.9.9.9";

// After n failed checks in a row the file holds n - 1.
constexpr char redialCountFile[] = "/var/ppp/ppp_redial_count";
constexpr int redialLimit = 5;

constexpr char pingScript[] = "/var/ppp/ping.sh";
constexpr mode_t pingScriptMode = 0711;
constexpr int resultReads = 10;

// The targets of the check, in the order in which they are tried.
std::array<std::string, 4> get_dns_ip() {
    const std::string link = readFile(linkReportFile).value_or("");
    const auto words = splitWords(link);
    const std::string peer(words.empty() ? fallbackPeer : words[0]);
    const std::string dns(words.size() > 1 ? words[1] : fallbackDns);
    return {carrierRealm().value_or(dns), peer, referenceHost, referenceAddress};
}

// The target lands in a shell script, so only a plain name or address is written.
bool ppp_create_ping(const std::string& target) {
    return isPlainHostName(target) &&
           replaceFile(pingScript, concat("#!/bin/ash\nping -S -c 1 ", target, "\n"),
                       pingScriptMode);
}

bool get_ppp_device() {
    constexpr char copy[] = "/var/tmp/proc_net_dev";
    run({"cp", "/proc/net/dev", copy});
    const bool isListed = contains(readFile(copy).value_or(""), "ppp0");
    removeFile(copy);
    return isListed;
}

int get_ping_value() {
    if (!get_ppp_device()) return 0;
    for (int read = 0; read < resultReads; ++read) {
        if (read > 0) sleepFor(1s);
        if (const int roundTrip = signal_get(); roundTrip > 0) return roundTrip;
    }
    return 0;
}

bool answers(const std::string& target) {
    if (!ppp_create_ping(target)) return false;
    run({pingScript});
    return get_ping_value() > 0;
}

// Counts one failed check.
void ppp_redial_count() {
    const auto count = readNumberFile(redialCountFile);
    publishFile(redialCountFile, std::to_string(count ? *count + 1LL : 0));
}

}  // namespace

bool ppp_alive(CardType type, Led& led, SignalMeter& meter) {
    removeFile(pingResultFile);
    for (const std::string& target : get_dns_ip()) {
        if (!answers(target)) continue;
        led.linkAnswered(type, target == referenceHost);
        clearRedialCount();
        meter.signal_strength(target);
        return true;
    }
    led.linkFailed(type);
    signal_write_to_file(0);
    ppp_redial_count();
    return false;
}

bool redialsExhausted() {
    return readNumberFile(redialCountFile) >= redialLimit;
}

void clearRedialCount() {
    removeFile(redialCountFile);
}

}  // namespace qm7
