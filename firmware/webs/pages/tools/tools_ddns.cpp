// The dynamic-DNS page.
#include "board/ddns.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/tools/tools.h"

namespace qm7 {
namespace {

constexpr auto ddnsRows = withCommonRows(
    row::u8("ddnsEnable", cfg.ddnsEnable, VF_SAVE | VF_SWITCH),
    row::s8("ddns_server", cfg.ddns_server, VF_SAVE),
    row::text("ddns_host", cfg.ddns_host, VF_SAVE), row::text("ddns_user", cfg.ddns_user, VF_SAVE),
    row::password("ddns_pass", cfg.ddns_pass, DisplayPassword.size(), VF_SAVE));

void storeAccount(DdnsCfgParam& ddns) {
    ddns.enable = cfg.ddnsEnable;
    ddns.ddns_type = cfg.ddns_server;
    ddns.Rhostname = cfg.ddns_host;
    ddns.username = cfg.ddns_user;
    ddns.password = cfg.ddns_pass;
}

}  // namespace

constinit const VarTable tools_ddns_html_vars = ddnsRows;

void tools_ddns_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    AutoSave(request);
    storeAccount(pRomeCfgParam->ddnsCfgParam);
    if (!saveRecord(request)) return;

    ddns_start();
    sendMessage(request, Msg::SettingsSaved);
}

}  // namespace qm7
