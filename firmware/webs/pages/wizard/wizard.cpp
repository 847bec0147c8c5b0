#include "webs/pages/wizard/wizard.h"

#include "board/inbound.h"
#include "board/staged.h"
#include "board/time_service.h"
#include "webs/model/live_settings.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/dial_account.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"
#include "webs/pages/setup/setup.h"
#include "webs/pages/undo.h"
#include "webs/pages/wireless_form.h"
#include "webs/pages/zone_choice.h"
#include "webs/site/resources.h"
#include "webs/template/auto_save.h"

namespace qm7 {

WebModel wizardTmp;

namespace {

bool running = false;
// What the wireless steps show. It differs from the working copy only after a preview.
WirelessForm shown;

constexpr Text<16>& newPassword = wizardTmp.account[adminRow].password;

void load_data_to_wizard() {
    wizardTmp = cfg;
    wizardTmp.clone_mac = temp_wan_mac;
    shown = formOf(wizardTmp.wireless);
}

std::optional<std::string> channel_list(const VarEntry&, int index) {
    return channelOption(index, shown.channel);
}

std::string wizard_get_cfg_wpa_length(const VarEntry&) {
    return std::to_string(wizardTmp.wireless.wpapsk.size());
}

// The wizard asks for one key, as text.
void chooseFirstKeyAsText(WirelessForm& form) {
    form.wep_key_type = 1;
    form.wep_def_key = 0;
}

std::string show_wep_key(const VarEntry&) {
    WirelessForm form = shown;
    chooseFirstKeyAsText(form);
    return wepKeyInput(form, 0);
}

template <typename... Rows>
constexpr auto withStepRows(Rows... rows) {
    return std::array{row::value("select_lang", select_wizard_lang), row::selectMsg, rows...};
}

constexpr auto startPageRows = withCommonRows();
constexpr auto plainRows = withStepRows();
constexpr auto passwordRows =
    withStepRows(row::password("pwd1", newPassword, newPassword.capacity, VF_SAVE),
                 row::password("pwd2", newPassword, newPassword.capacity));
constexpr auto zoneRows =
    withStepRows(row::s32("zone_index", wizardTmp.zone_index), row::input("time_zone"));
constexpr auto accountRows = joinRows(plainRows, dialAccountRows(account3G(wizardTmp)));
constexpr auto networkStepRows =
    joinRows(withStepRows(row::list("channelList", channel_list, VF_RAW)), networkRows(shown));
constexpr auto securityStepRows =
    joinRows(withStepRows(row::value("wizard_get_wpa_length", wizard_get_cfg_wpa_length),
                          row::value("key1", show_wep_key, VF_RAW)),
             securityRows(shown, "en_type"));

// A step's reader takes the posted answers into the working copy, which a refusal puts back.
using StepReader = Refusal (*)(const WebVar& request);

Refusal readPassword(const WebVar& request) {
    AutoSave(request);
    return std::nullopt;
}

Refusal readZone(const WebVar& request) {
    const auto choice = parseZoneChoice(request.postedText("time_zone"));
    if (!choice) return Msg::InvalidChoice;
    wizardTmp.zone_index = choice->index;
    wizardTmp.time_zone = choice->zone;
    return std::nullopt;
}

Refusal readAccount(const WebVar& request) {
    AutoSave(request);
    return checkDialAccount(account3G(wizardTmp));
}

Refusal readNetwork(const WebVar& request) {
    AutoSave(request);
    wizardTmp.wireless = shown;
    return checkNetwork(shown);
}

Refusal readKey(std::string_view posted) {
    chooseFirstKeyAsText(shown);
    const bool isZeroKey = posted == std::string(2 * shown.wepKey(0).size(), '0');
    return readWepKey(shown, 0, isZeroKey ? "" : posted);
}

Refusal readSecurity(const WebVar& request) {
    if (const Refusal refusal = readPassword(request)) return refusal;
    if (isPreview(request)) return std::nullopt;
    Refusal refusal = checkSecurity(shown);
    if (!refusal && shown.wep_type) refusal = readKey(request.postedText("key1"));
    wizardTmp.wireless = shown;
    return refusal;
}

void runStep(WebVar& request, StepReader read, std::string_view nextPage) {
    if (!beginWizardStep(request)) return;
    shown = formOf(wizardTmp.wireless);
    Undo undo(wizardTmp, shown);
    Refusal refusal = checkBounds(request);
    if (!refusal) refusal = cutValue(request);
    if (!refusal) refusal = read(request);
    if (refusal) return sendWizardMessage(request, *refusal, request.page->name);
    undo.keep();
    SendReloadHtml(request, nextPage);
}

void save_password() {
    pRomeCfgParam->mgmtCfgParam[adminRow].password = cfg.account[adminRow].password = newPassword;
}

void save_wwan() {
    store3GAccount(account3G(wizardTmp));
}

void save_time_zone() {
    pRomeCfgParam->timeCfgParam.timeZoneIndex = cfg.zone_index = wizardTmp.zone_index;
    pRomeCfgParam->timeCfgParam.timeZone = cfg.time_zone = wizardTmp.time_zone;
}

// When the record cannot be saved, nothing has changed.
bool save_wizard_to_cfg() {
    save_password();
    save_wwan();
    save_time_zone();
    storeWireless(formOf(wizardTmp.wireless));
    pRomeCfgParam->ifCfgParam[wanRow] = ramWanCfgParam;
    return saveLiveSettings() == 0;
}

}  // namespace

constinit const VarTable h_wizard_html_vars = startPageRows;
constinit const VarTable wizard_htm_vars = plainRows;
constinit const VarTable wizard1_htm_vars = passwordRows;
constinit const VarTable wizard2_htm_vars = zoneRows;
constinit const VarTable wizard4_w_htm_vars = accountRows;
constinit const VarTable wizard5_htm_vars = networkStepRows;
constinit const VarTable wizard6_htm_vars = securityStepRows;
constinit const VarTable wizard7_htm_vars = plainRows;

void endWizard() {
    running = false;
}

bool beginWizardStep(WebVar& request) {
    if (IsUserLevel_Wizard(request)) return false;
    if (!running) load_data_to_wizard();
    running = true;
    return true;
}

std::string select_wizard_lang(const VarEntry& row) {
    if (!running) load_data_to_wizard();
    return select_lang(row);
}

void wizard_post(WebVar& request) {
    if (!beginWizardStep(request)) return;
    load_data_to_wizard();
    SendReloadHtml(request, "wizard1.htm");
}

void wizard1_post(WebVar& request) {
    runStep(request, readPassword, "wizard2.htm");
}

void wizard2_post(WebVar& request) {
    runStep(request, readZone, "wizard4_w.htm");
}

void wizard4_w_post(WebVar& request) {
    runStep(request, readAccount, "wizard5.htm");
}

void wizard5_post(WebVar& request) {
    runStep(request, readNetwork, "wizard6.htm");
}

void wizard6_post(WebVar& request) {
    runStep(request, readSecurity, isPreview(request) ? "wizard6.htm" : "wizard7.htm");
}

void wizard7_post(WebVar& request) {
    if (!beginWizardStep(request)) return;
    const bool passwordChanges = newPassword != cfg.account[adminRow].password;
    if (!save_wizard_to_cfg())
        return sendWizardMessage(request, failedSaveMessage(), "wizard7.htm");
    endWizard();
    resetWirelessForm();

    if (passwordChanges) remoteMgmt_tableDriverAccess();
    zone_init();
    time_refresh();
    SendCloseHtml(request, passwordChanges);
}

}  // namespace qm7
