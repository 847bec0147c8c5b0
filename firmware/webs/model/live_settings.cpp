#include "webs/model/live_settings.h"

#include "board/staged.h"
#include "config/record_fields.h"
#include "webs/model/web_model.h"

namespace qm7 {
namespace {

// Only webs writes these, so they go back whole.
struct OwnSettings {
    WebModel model;
    IfCfgParam wan, lan;
    DhcpcCfgParam dhcpc;
    DhcpsCfgParam dhcps;
    decltype(ramPppoeCfgParam) pppoe;
    TunnelCfgParam pptp, l2tp;
    Mac wanMac;
};

// Kept for the life of the server, since a record alone is 16 kB: the record as flash holds it,
// and as the save gave it to flash.
RomeCfgParam rememberedRecord, savedRecord;
OwnSettings remembered;
bool settingsInFlash = true;
// Only inside a PostScope: another post's settings would take back more than this one changed.
bool inPost = false;

// One list for both directions, so that neither can miss a copy.
template <typename Copy>
void forEachOwnSetting(Copy copy) {
    copy(cfg, remembered.model);
    copy(ramWanCfgParam, remembered.wan);
    copy(ramLanCfgParam, remembered.lan);
    copy(ramDhcpcCfgParam, remembered.dhcpc);
    copy(ramDhcpsCfgParam, remembered.dhcps);
    copy(ramPppoeCfgParam, remembered.pppoe);
    copy(ramPptpCfgParam, remembered.pptp);
    copy(ramL2tpCfgParam, remembered.l2tp);
    copy(temp_wan_mac, remembered.wanMac);
}

void rememberLiveSettings() {
    if (!inPost) return;
    rememberedRecord = *pRomeCfgParam;
    forEachOwnSetting([](const auto& live, auto& copy) { copy = live; });
}

void restoreLiveSettings() {
    if (!inPost) return;
    putBackChangedFields(rememberedRecord, savedRecord, *pRomeCfgParam);
    forEachOwnSetting([](auto& live, const auto& copy) { live = copy; });
}

}  // namespace

PostScope::PostScope() {
    inPost = true;
    rememberLiveSettings();
}

PostScope::~PostScope() {
    inPost = false;
}

void loadRecordForSaving() {
    cfgmgr_write(TabId::Vlan, &pRomeCfgParam->vlanCfgParam);
    rememberLiveSettings();
}

uint32_t saveLiveSettings(uint32_t (*save)()) {
    if (inPost) savedRecord = *pRomeCfgParam;
    const uint32_t result = save();
    if (result == 0) {
        rememberLiveSettings();
        settingsInFlash = true;
    } else {
        restoreLiveSettings();
        settingsInFlash = cfgmgr_keepSavedImage();
    }
    return result;
}

bool flashHoldsSettings() {
    return settingsInFlash;
}

}  // namespace qm7
