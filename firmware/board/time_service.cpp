#include "board/time_service.h"

#include <cstdlib>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/process.h"
#include "base/signals.h"
#include "base/strings.h"
#include "board/record_check.h"
#include "config/local_time.h"
#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

constexpr char daylightFile[] = "/var/DST";
constexpr char ntpClient[] = "/bin/lightNTP";

bool setByHand() {
    return pRomeCfgParam->timeCfgParam.time_type != 0;
}

// The record counts hours east of UTC, TZ counts them west.
std::string posixZone(std::string_view zone) {
    if (!parseZoneOffset(zone)) zone = "+00:00";
    return concat("std", zone[0] == '+' ? "-" : "+", zone.substr(1));
}

void setStoredDate(const TimeCfgParam& time) {
    const std::string date = format("%02d%02d%02d%02d%d", time.months.value(), time.days.value(),
                                    time.hours.value(), time.minutes.value(), time.years.value());
    run({"date", date});
    std::printf("date %s", date.c_str());
    run({ntpClient});
}

void askTimeServers(const TimeCfgParam& time) {
    for (const auto* server : {&time.ntpServer1, &time.ntpServer2, &time.ntpServer3}) {
        CommandLine command = {ntpClient};
        if (!server->empty()) command.push_back(server->str());
        runInBackground(command);
    }
}

}  // namespace

int time_init() {
    return checkReadable(__func__, TabId::Time, &pRomeCfgParam->timeCfgParam);
}

void zone_init() {
    const TimeCfgParam& time = pRomeCfgParam->timeCfgParam;
    const std::string zone = posixZone(time.timeZone);
    setenv("TZ", zone.c_str(), 1);
    rtl8651_setTimeZone(zoneOffset());
    publishFile("/var/TZ", zone + "\n");

    if (setByHand()) {
        removeFile(daylightFile);
    } else {
        publishFile(daylightFile,
                    format("%d %d %d %d %d\n", time.daylight.value(), time.daylight_start_m,
                           time.daylight_start_d, time.daylight_end_m, time.daylight_end_d));
    }
}

void time_start() {
    if (setByHand()) {
        setStoredDate(pRomeCfgParam->timeCfgParam);
        send_signal(ruletimerPidFile, SIG_RULE_RESET);
    }
    time_refresh();
}

void time_refresh() {
    if (!setByHand()) askTimeServers(pRomeCfgParam->timeCfgParam);
    send_signal(ruletimerPidFile, SIG_RULE_ARM);
}

}  // namespace qm7
