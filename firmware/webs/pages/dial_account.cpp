#include "webs/pages/dial_account.h"

#include "base/process.h"
#include "base/strings.h"

namespace qm7 {
namespace {

constexpr char modemScript[] = "/bin/autotool.sh";

}  // namespace

Refusal checkDialAccount(DialAccount account) {
    const std::string all = concat(account.name, account.password, account.server, account.number);
    // The other fields are quoted in the secrets file, but the number is read as one word.
    if (hasControlCharacter(all) || contains(account.number, " ")) return Msg::InvalidDialAccount;
    return std::nullopt;
}

void store3GAccount(DialAccount account) {
    PppCfgParam& stored = pRomeCfgParam->pppCfgParam;
    stored.username = cfg.g3_name = account.name;
    stored.password = cfg.g3_pass = account.password;
    stored.server = cfg.g3_server = account.server;
    stored.dial_number = cfg.g3_dial = account.number;
}

void connectModem() {
    run({modemScript, "connect"});
}

void disconnectModem() {
    run({modemScript, "disconnect"});
}

}  // namespace qm7
