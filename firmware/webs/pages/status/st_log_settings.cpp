// The page that chooses which logs are recorded.

#include "board/system_log.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/log_ring.h"
#include "webs/pages/reply.h"
#include "webs/pages/status/status.h"

namespace qm7 {
namespace {

// By the number of the checkbox, from 1.
constexpr LogModule offeredModules[] = {LOG_SYSTEM, LOG_URL_FILTER, LOG_NEW_CONNECTION};

std::string show_log_type(const VarEntry& row) {
    return std::to_string(cfg.log_module & row.min);
}

constexpr VarEntry rows[] = {
    row::selectLang,
    row::selectMsg,
    row::selectHelp,
    row::input("smtp"),
    row::input("sendto"),
    row::value("type1", show_log_type, 0, offeredModules[0]),
    row::value("type2", show_log_type, 0, offeredModules[1]),
    row::value("type3", show_log_type, 0, offeredModules[2]),
};

void applyModules() {
    for (const LogModule module : offeredModules) {
        if (cfg.log_module & module) {
            enable_log(0, module);
        } else {
            disable_log(0, module);
        }
    }
}

}  // namespace

constinit const VarTable st_log_settings_html_vars = rows;

void st_log_settings_post(WebVar& request) {
    if (IsUserLevel(request)) return;
    cfg.log_module = 0;
    for (int box = 1; const LogModule module : offeredModules) {
        if (get_key_value(request, formatMessage(Msg::LogTypeField, {box++})) >= 0) {
            cfg.log_module |= module;
        }
    }
    applyModules();
    pRomeCfgParam->logCfgParam[0].module = cfg.log_module;
    if (!saveRecord(request, applyModules)) return;
    AddMsg(Msg::SettingsSaved);
    SendBackHtml(request, "st_log.html");
}

}  // namespace qm7
