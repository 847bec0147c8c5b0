#include "webs/model/live_settings.h"

#include "board/staged.h"
#include "webs/model/web_model.h"

namespace qm7 {
namespace {

struct LiveSettings {
    RomeCfgParam record;
    WebModel model;
    IfCfgParam wan, lan;
    DhcpcCfgParam dhcpc;
    DhcpsCfgParam dhcps;
    decltype(ramPppoeCfgParam) pppoe;
    TunnelCfgParam pptp, l2tp;
    Mac wanMac;
};

// Kept for the life of the server, since the record alone is 16 kB.
LiveSettings remembered;
// Only inside a PostScope: another post's settings would take back more than this one changed.
bool inPost = false;

// One list for both directions, so that neither can miss a copy.
template <typename Copy>
void forEachSetting(Copy copy) {
    copy(*pRomeCfgParam, remembered.record);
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

}  // namespace

PostScope::PostScope() {
    inPost = true;
    rememberLiveSettings();
}

PostScope::~PostScope() {
    inPost = false;
}

void rememberLiveSettings() {
    if (inPost) forEachSetting([](const auto& live, auto& copy) { copy = live; });
}

void restoreLiveSettings() {
    if (inPost) forEachSetting([](auto& live, const auto& copy) { live = copy; });
}

void loadRecordForSaving() {
    cfgmgr_write(TabId::Vlan, &pRomeCfgParam->vlanCfgParam);
    rememberLiveSettings();
}

}  // namespace qm7
