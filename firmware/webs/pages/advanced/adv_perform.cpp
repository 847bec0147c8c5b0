// The wireless performance page. The radio takes the settings at the next start.
#include "webs/pages/advanced/advanced.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_steps.h"

namespace qm7 {
namespace {

constexpr WirelessSettings& settings = cfg.wireless;

constexpr auto rows = withCommonRows(
    row::s16("beacon", settings.beacon, VF_SAVE), row::s16("rts", settings.rts, VF_SAVE),
    row::s16("fragmentation", settings.fragmentation, VF_SAVE),
    row::s16("dtim", settings.dtim, VF_SAVE), row::u16("tx_rate", settings.tx_rate, VF_SAVE),
    row::s8("mode_setting", settings.mode_setting, VF_SAVE),
    row::s8("preamble", settings.preamble, VF_SAVE),
    row::s8("ssid_bcast", settings.ssid_bcast, VF_SAVE),
    row::u8("power_control", settings.power_control, VF_SAVE));

void store(WlanCfgParam& wlan) {
    wlan.beacon = settings.beacon;
    wlan.rts = settings.rts;
    wlan.frag = settings.fragmentation;
    wlan.dtim = settings.dtim;
    wlan.dataRate = settings.tx_rate;
    wlan.dataRateMode = settings.mode_setting;
    wlan.preambleType = settings.preamble;
    wlan.broadcastSSID = settings.ssid_bcast;
    wlan.txPower = settings.power_control;
}

}  // namespace

constinit const VarTable adv_perform_html_vars = rows;

void adv_perform_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    AutoSave(request);
    store(pRomeCfgParam->wlanCfgParam[0]);
    saveAndRestart(request);
}

}  // namespace qm7
