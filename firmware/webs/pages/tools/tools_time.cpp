// The time page: zone, time server or manual date, and daylight saving.
#include <ctime>

#include "base/strings.h"
#include "board/time_service.h"
#include "config/local_time.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/tools/tools.h"
#include "webs/pages/zone_choice.h"

namespace qm7 {
namespace {

constexpr uint8_t fromTimeServer = 0;

std::string tzLocalTime(const VarEntry&) {
    const std::tm now = localTimeNow();
    char date[64] = "";
    std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y\n", &now);
    const std::string_view zone = cfg.time_zone;
    return concat(date, " (GMT ", zone.starts_with('+') ? "+" : "-", " ",
                  zone.substr(zone.empty() ? 0 : 1), ")");
}

constexpr auto timeRows =
    withCommonRows(row::s32("zone_index", cfg.zone_index, VF_SAVE), row::value("time", tzLocalTime),
                   row::s8("time_type", cfg.time_type, VF_SAVE), row::text("ntp", cfg.ntp, VF_SAVE),
                   row::u16("year", cfg.year, VF_SAVE), row::u16("mon", cfg.mon, VF_SAVE),
                   row::u16("day", cfg.day, VF_SAVE), row::u16("hour", cfg.hour, VF_SAVE),
                   row::u16("min", cfg.min, VF_SAVE), row::input("time_zone"),
                   row::u8("daylight", cfg.daylight.high, VF_SAVE | VF_SWITCH),
                   row::u8("s_month", cfg.s_month, VF_SAVE), row::u8("s_day", cfg.s_day, VF_SAVE),
                   row::u8("e_month", cfg.e_month, VF_SAVE), row::u8("e_day", cfg.e_day, VF_SAVE));

// A malformed choice keeps the stored zone.
void storeZone(TimeCfgParam& time, std::string_view posted) {
    if (const auto choice = parseZoneChoice(posted)) {
        time.timeZoneIndex = choice->index;
        time.timeZone = choice->zone;
    }
    cfg.zone_index = time.timeZoneIndex;
    cfg.time_zone = time.timeZone;
}

void storeTimeSource(TimeCfgParam& time) {
    time.time_type = cfg.time_type;
    if (cfg.time_type == fromTimeServer) {
        time.ntpServer1 = cfg.ntp;
        return;
    }
    time.years = cfg.year;
    time.months = cfg.mon;
    time.days = cfg.day;
    time.hours = cfg.hour;
    time.minutes = cfg.min;
}

void storeDaylightSaving(TimeCfgParam& time) {
    time.daylight = cfg.daylight.high << 8 | cfg.daylight.low;
    time.daylight_start_m = cfg.s_month;
    time.daylight_start_d = cfg.s_day;
    time.daylight_end_m = cfg.e_month;
    time.daylight_end_d = cfg.e_day;
}

}  // namespace

constinit const VarTable tools_time_html_vars = timeRows;

void tools_time_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    TimeCfgParam& time = pRomeCfgParam->timeCfgParam;
    AutoSave(request);
    storeZone(time, request.postedText("time_zone"));
    storeTimeSource(time);
    storeDaylightSaving(time);
    if (!saveRecord(request)) return;

    zone_init();
    time_start();
    sendMessage(request, Msg::SettingsSaved);
}

}  // namespace qm7
