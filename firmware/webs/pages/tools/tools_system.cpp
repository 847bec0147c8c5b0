// The firmware and system pages: uploading firmware or settings, and the factory settings.
#include "webs/pages/common_rows.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"
#include "webs/pages/setup/setup.h"
#include "webs/pages/tools/tools.h"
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
    // A file must not take the owner's way back to these pages.
    const Refusal refusal = checkLanAddress(uploaded->ifCfgParam[lanRow]);
    if (refusal) return sendMessage(request, *refusal);
    report(request, UpgradeConfig(*uploaded), Msg::SaveFailed);
}

void restore_post(WebVar& request) {
    if (!IsUserLevel(request)) report(request, restoreFactoryConfig(), Msg::SaveFailed);
}

}  // namespace qm7
