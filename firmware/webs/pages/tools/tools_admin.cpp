// The administration page: the two passwords and remote management.
#include "board/inbound.h"
#include "board/time_service.h"
#include "webs/pages/advanced/advanced.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_checks.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/tools/tools.h"
#include "webs/pages/undo.h"
#include "webs/site/auth.h"

namespace qm7 {
namespace {

constexpr uint32_t passwordWidth = decltype(WebAccount::password)::capacity;

constexpr auto adminRows = withCommonRows(
    row::password("admPass1", cfg.account[adminRow].password, passwordWidth, VF_SAVE),
    row::password("admPass2", cfg.account[adminRow].password, passwordWidth),
    row::password("userPass1", cfg.account[userRow].password, passwordWidth, VF_SAVE),
    row::password("userPass2", cfg.account[userRow].password, passwordWidth),
    row::u8("hEnable", cfg.remote_enable, VF_SAVE | VF_SWITCH),
    row::ipv4("ip", cfg.remote_ip, VF_SAVE), row::ipv4("mask", cfg.remote_mask, VF_SAVE),
    // checkRemoteManagement refuses a port out of bounds in the page's own words.
    row::u16("port", cfg.remote_port, VF_SAVE).within(1, UINT16_MAX));

// AutoSave would make 0.0.0.0 of a missing, empty or mistyped mask, and so let the whole Internet
// in. Only an address and a mask that are written out can open the pages to the WAN.
Refusal checkRemoteManagement(const WebVar& request) {
    for (std::string_view name : {"ip", "mask"}) {
        if (!Ipv4::parse(request.postedText(name))) return Msg::InvalidRemoteAddress;
    }
    if (!request.postedNumber("port", {1, UINT16_MAX}, cfg.remote_port)) {
        return Msg::InvalidHttpPort;
    }
    return std::nullopt;
}

// Whether a password changed.
bool storePasswords() {
    bool changed = false;
    for (size_t row : {adminRow, userRow}) {
        auto& stored = pRomeCfgParam->mgmtCfgParam[row].password;
        changed |= stored != cfg.account[row].password;
        stored = cfg.account[row].password;
    }
    return changed;
}

void storeRemoteManagement(MgmtCfgParam& management) {
    management.remoteMgmtEnable = cfg.remote_enable;
    management.remoteMgmtIp = cfg.remote_ip;
    management.remoteMgmtMask = cfg.remote_mask;
    management.remoteMgmtPort = cfg.remote_port;
}

}  // namespace

constinit const VarTable tools_admin_html_vars = adminRows;

void tools_admin_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    Undo undo(cfg, pRomeCfgParam->mgmtCfgParam);
    AutoSave(request);
    if (cfg.remote_enable) {
        const Refusal refusal = checkRemoteManagement(request);
        if (refusal) return sendMessage(request, *refusal);
        if (IsRemotePortConflict(cfg.remote_port)) return sendBack(request);
    }
    undo.keep();
    const bool passwordChanged = storePasswords();
    storeRemoteManagement(pRomeCfgParam->mgmtCfgParam[adminRow]);
    if (!saveRecord(request)) return;

    if (passwordChanged) time_refresh();
    remoteMgmt_tableDriverAccess();
    sendMessage(request, Msg::SettingsSaved);
    // Only now: the reply page is still fetched with the old password.
    http_set_password();
}

}  // namespace qm7
