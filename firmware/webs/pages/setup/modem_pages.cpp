// The 3G page and the 2G page. Each saves a dial account and has the modem dial again.
#include "board/ppp_files.h"
#include "board/staged.h"
#include "platform/clock.h"
#include "webs/pages/advanced/advanced.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/dial_account.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/setup/setup.h"
#include "webs/pages/undo.h"

namespace qm7 {
namespace {

constexpr auto hangUpTime = 10s;

constexpr DialAccount account2G{cfg.name_2g, cfg.pass_2g, cfg.server_2g, cfg.dial_2g};

constexpr auto rows3G = joinRows(withCommonRows(), dialAccountRows(account3G(cfg), VF_SAVE));
constexpr auto rows2G =
    joinRows(withCommonRows(row::u8("allow_2g", cfg.allow_2g, VF_SAVE | VF_CHECKBOX)),
             dialAccountRows(account2G));

// The DHCP page writes the staged copy back whole, so that gets the account too.
void store2GAccount(DialAccount account) {
    for (DhcpsCfgParam* stored : {&pRomeCfgParam->dhcpsCfgParam, &ramDhcpsCfgParam}) {
        stored->ConnType = cfg.allow_2g;
        stored->username_2g = account.name;
        stored->password_2g = account.password;
        stored->server_2g = account.server;
        stored->dial_number_2g = account.number;
    }
}

void redial() {
    disconnectModem();
    sleepFor(hangUpTime);
    connectModem();
}

void changeAccount(WebVar& request, DialAccount account, void (*store)(DialAccount)) {
    if (refusedOrLanguageChanged(request)) return;
    Undo undo(cfg, ramDhcpsCfgParam, pRomeCfgParam->dhcpsCfgParam, pRomeCfgParam->pppCfgParam);
    AutoSave(request);
    if (const Refusal refusal = checkDialAccount(account)) return sendMessage(request, *refusal);
    undo.keep();
    store(account);
    if (!saveRecord(request)) return;

    if (!ppp_pap_secrets() || !ppp_chap_secrets())
        return sendMessage(request, Msg::DialerNotUpdated);
    redial();
    sendMessage(request, Msg::SettingsSaved);
}

}  // namespace

constinit const VarTable h_wan_html_vars = rows3G;
constinit const VarTable adv_2g_html_vars = rows2G;

void h_wwan_post(WebVar& request) {
    changeAccount(request, account3G(cfg), store3GAccount);
}

void adv_2g_post(WebVar& request) {
    changeAccount(request, account2G, store2GAccount);
}

}  // namespace qm7
