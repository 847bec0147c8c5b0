// The firmware and system pages: uploading firmware or settings, and the factory settings.
#include <algorithm>

#include "config/lan_rules.h"
#include "config/local_time.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/dial_account.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"
#include "webs/pages/setup/setup.h"
#include "webs/pages/tools/tools.h"
#include "webs/pages/wireless_form.h"
#include "webs/site/forms.h"
#include "webs/site/resources.h"
#include "webs/upgrade/firmware_image.h"
#include "webs/upgrade/upgrade.h"
#include "webs/version.h"

namespace qm7 {
namespace {

constexpr auto firmwareRows =
    withCommonRows(row::constant("ver_cur", VER_FIRMWARE), row::constant("ver_date", VER_DATE),
                   row::input("file"));
constexpr auto systemRows = withCommonRows(row::input("file"));

void report(WebVar& request, UpgradeResult result, Msg flashFailure) {
    switch (result) {
        case UpgradeResult::Done: return SendRebootMsg(request, request.page->name);
        case UpgradeResult::Refused: return sendMessage(request, Msg::IncompatibleFile);
        case UpgradeResult::FlashFailed: return sendMessage(request, flashFailure);
    }
}

// A settings file is refused where a page would refuse one of its values, in that page's words: the
// router would otherwise boot into what no page lets the owner set, and may lose its way back.
Refusal checkSettingsFile(RomeCfgParam& uploaded) {
    const IfCfgParam& lan = uploaded.ifCfgParam[lanRow];
    DhcpsCfgParam& server = uploaded.dhcpsCfgParam;
    PppCfgParam& ppp = uploaded.pppCfgParam;
    const DialAccount accounts[] = {
        {ppp.username, ppp.password, ppp.server, ppp.dial_number},
        {server.username_2g, server.password_2g, server.server_2g, server.dial_number_2g},
    };
    if (const Refusal refusal = checkLanAddress(lan)) return refusal;
    if (const Refusal refusal = checkDhcpServer(lan, server)) return refusal;
    // No page sets a static route, so a route that the router cannot use makes the file unusable.
    for (const RoutingCfgParam& route : uploaded.routingCfgParam) {
        if (routeFault(uploaded, route) != RouteFault::None) return Msg::InvalidAddress;
    }
    if (!isPageLanguage(server.language_type)) return Msg::InvalidChoice;
    for (const auto& session : uploaded.aclCfgParam) {
        if (!std::ranges::all_of(session, isPageSchedule<AclCfgParam>)) {
            return Msg::InvalidScheduleTime;
        }
    }
    for (const auto& session : uploaded.serverpCfgParam) {
        if (!std::ranges::all_of(session, isPageSchedule<ServerpCfgParam>)) {
            return Msg::InvalidScheduleTime;
        }
        const auto offered = [](const ServerpCfgParam& server) {
            return server.protocol <= PROTOCOL_BOTH && switchBounds.holds(server.enable);
        };
        if (!std::ranges::all_of(session, offered)) return Msg::InvalidChoice;
    }
    for (const DmzCfgParam& dmz : uploaded.dmzCfgParam) {
        if (!switchBounds.holds(uint32_t{dmz.enable})) return Msg::InvalidChoice;
    }
    for (const MgmtCfgParam& account : uploaded.mgmtCfgParam) {
        if (!isLoginName(account.name)) return Msg::InvalidAccountName;
    }
    for (const DialAccount& account : accounts) {
        if (const Refusal refusal = checkDialAccount(account)) return refusal;
    }
    return checkWirelessCard(uploaded.wlanCfgParam[0]);
}

}  // namespace

constinit const VarTable tools_firmw_html_vars = firmwareRows;
constinit const VarTable tools_system_html_vars = systemRows;

void tools_firmw_post(WebVar& request) {
    if (IsUserLevel(request)) return;
    if (request.upload_len == 0) return sendMessage(request, Msg::NoFileChosen);
    if (request.upload_len < minFirmwareFileSize) return sendMessage(request, Msg::NotFirmwareFile);
    report(request, UpgradeFirmware(uploadSpoolFile), Msg::FirmwareWriteFailed);
}

void load_post(WebVar& request) {
    if (IsUserLevel(request)) return;
    if (request.upload_len == 0) return sendMessage(request, Msg::NoFileChosen);
    const auto uploaded = uploadedConfig(uploadSpoolFile);
    if (!uploaded) return sendMessage(request, Msg::IncompatibleFile);
    if (const Refusal refusal = checkSettingsFile(*uploaded)) {
        return sendMessage(request, *refusal);
    }
    const UpgradeResult result = UpgradeConfig(*uploaded);
    report(request, result, failedSaveMessage());
}

void restore_post(WebVar& request) {
    if (IsUserLevel(request)) return;
    const UpgradeResult result = restoreFactoryConfig();
    report(request, result, failedSaveMessage());
}

}  // namespace qm7
