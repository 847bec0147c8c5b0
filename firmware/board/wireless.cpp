#include "board/wireless.h"

#include <cstdio>

#include "base/strings.h"
#include "board/wireless_steps.h"
#include "config/cfgmgr.h"

namespace qm7 {
namespace {

const WlanCfgParam* cardSettings(unsigned card) {
    const auto& cards = pRomeCfgParam->wlanCfgParam;
    return card < cards.size() ? &cards[card] : nullptr;
}

}  // namespace

int wlan_init() {
    std::printf("Total %u wlan cards\n", wirelessCards);
    for (unsigned card = 0; card < wirelessCards; ++card) {
        if (wlan_setup(card) == 0) {
            openAccessPoint(card);
        } else {
            std::puts("WLAN setup failed!!!");
        }
    }
    return 0;
}

int wlan_setup(unsigned card) {
    const WlanCfgParam* wlan = cardSettings(card);
    if (!wlan || cfgmgr_read(TabId::Wlan, wlan) != 0) {
        std::puts("wlan_init: call cfgmgr_read fail");
        return -1;
    }

    createAccessPoint(card);
    if (!wlan->enable) {
        std::printf("wlan_init: wlan%u not enabled\n", card);
        run({"gpio", "1", "1", "9", "0"});
        return -1;
    }

    std::printf("Setup WLAN device %u...\n", card);
    run({"gpio", "2", "1", "9", "7"});
    setessid(wlan->ssid);
    configureAccessPoint(card);
    return 0;
}

void wds_up(unsigned card) {
    const WlanCfgParam* wlan = cardSettings(card);
    if (!wlan || !wlan->enable) return;
    std::printf("total %u WDS links\n", wlan->wdsEnable);
    for (unsigned link = 0; link < wlan->wdsEnable; ++link) {
        printAndRun({"ifconfig", format("wlan%uwds%u", card, link), "up"});
    }
}

}  // namespace qm7
