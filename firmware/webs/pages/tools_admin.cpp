// The administration page: the two passwords and remote management.
#include "board/inbound.h"
#include "board/time_service.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"
#include "webs/pages/tools.h"
#include "webs/site/auth.h"

namespace qm7 {
namespace {

constexpr uint32_t passwordWidth = decltype(WebAccount::password)::capacity;

constexpr auto adminRows = withCommonRows(
    row::password("admPass1", cfg.account[adminRow].password, passwordWidth, VF_SAVE),
    row::password("admPass2", cfg.account[adminRow].password, passwordWidth),
    row::password("userPass1", cfg.account[userRow].password, passwordWidth, VF_SAVE),
    row::password("userPass2", cfg.account[userRow].password, passwordWidth),
    row::u8("hEnable", cfg.remote_enable, VF_SAVE), row::ipv4("ip", cfg.remote_ip, VF_SAVE),
    row::ipv4("mask", cfg.remote_mask, VF_SAVE), row::u16("port", cfg.remote_port, VF_SAVE));

// Queues a message that names the virtual server which has the port.
bool IsRemotePortConflict(uint16_t port) {
    for (const ServerpCfgParam& server : std::span(cfg.vs).first(cfg.vs_num)) {
        if (server.enable && server.protocol == PROTOCOL_TCP && server.wanPortStart <= port &&
            port <= server.wanPortFinish) {
            AddMsg(Msg::PortConflict, {server.name});
            return true;
        }
    }
    return false;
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
    if (refusedOrLanguageChanged(request) || refusedLongPassword(request)) return;
    if (request.postedNumber("hEnable") != 0 &&
        IsRemotePortConflict(request.postedNumber("port", cfg.remote_port))) {
        return sendBack(request);
    }
    AutoSave(request);
    if (storePasswords()) time_refresh();
    storeRemoteManagement(pRomeCfgParam->mgmtCfgParam[adminRow]);
    remoteMgmt_tableDriverAccess();
    saveAndConfirm(request);
    // Only now: the reply page is still fetched with the old password.
    http_set_password();
}

}  // namespace qm7
