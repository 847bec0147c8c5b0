// The wireless page. The radio takes the settings at the next start.
#include "base/strings.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"
#include "webs/pages/setup/setup.h"
#include "webs/pages/wireless_form.h"

namespace qm7 {
namespace {

// What the page shows: the web model's settings, except for once after a preview.
WirelessForm form;

constexpr int wepKeyCount = std::tuple_size_v<decltype(form.key64)>;

std::string get_cfg_wpa_length(const VarEntry&) {
    return std::to_string(cfg.wireless.wpapsk.size());
}

std::optional<std::string> channel_list(const VarEntry&, int index) {
    return channelOption(index, form.channel);
}

std::string show_wep_key(const VarEntry& row) {
    return wepKeyInput(form, row.min);
}

// The last marker of the page.
std::string restore_key(const VarEntry&) {
    resetWirelessForm();
    return {};
}

constexpr auto rows = joinRows(
    withCommonRows(
        row::value("get_wpa_length", get_cfg_wpa_length), row::oneOf("enable", form.enable, 0, 1),
        row::list("channel_list", channel_list, VF_RAW),
        row::s8("wep_type", form.wep_type, VF_SAVE),
        row::oneOf("wep_key_type", form.wep_key_type, 0, 1),
        row::oneOf("wep_def_key", form.wep_def_key, 0, wepKeyCount - 1),
        row::value("key1", show_wep_key, VF_RAW, 0), row::value("key2", show_wep_key, VF_RAW, 1),
        row::value("key3", show_wep_key, VF_RAW, 2), row::value("key4", show_wep_key, VF_RAW, 3),
        row::value("cfgDef", restore_key)),
    networkRows(form), securityRows(form, "sec_type"));

Refusal completeSettings(const WebVar& request, WirelessForm& posted) {
    if (const Refusal refusal = checkNetwork(posted)) return refusal;
    if (const Refusal refusal = checkSecurity(posted)) return refusal;
    for (int key = 0; posted.wep_type && key < wepKeyCount; ++key) {
        const std::string_view text = request.postedText(format("key%d", key + 1));
        if (const Refusal refusal = readWepKey(posted, key, text)) return refusal;
    }
    return std::nullopt;
}

// Switching the radio off leaves its other settings as they are.
void apply(WebVar& request, WirelessForm posted) {
    if (posted.enable) {
        if (const Refusal refusal = completeSettings(request, posted))
            return sendMessage(request, *refusal);
        storeWireless(posted);
    }
    pRomeCfgParam->wlanCfgParam[0].enable = cfg.wireless.enable = posted.enable;
    saveAndRestart(request);
}

}  // namespace

constinit const VarTable h_wireless_html_vars = rows;

void resetWirelessForm() {
    form = formOf(cfg.wireless);
}

void h_wireless_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    resetWirelessForm();
    if (const Refusal refusal = checkBounds(request)) return sendMessage(request, *refusal);
    AutoSave(request);
    if (isPreview(request)) return SendReloadHtml(request, "h_wireless.html");
    apply(request, form);
    resetWirelessForm();
}

}  // namespace qm7
