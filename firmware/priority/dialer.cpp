#include "priority/dialer.h"

#include <cstdio>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/process.h"
#include "board/daemons.h"
#include "platform/clock.h"
#include "priority/dialer_files.h"

namespace qm7 {
namespace {

constexpr auto beforeDial = 10s;
constexpr auto afterDial = 15s;
constexpr auto afterHangUp = 15s;

std::optional<pid_t> get_ppp_pid() {
    return readPidFile(modemLinkPidFile);
}

bool ppp_dial_from_UI() {
    return readConnectState() != 0;
}

}  // namespace

std::optional<int> readConnectState() {
    return readNumberFile("/var/tmp/con_status");
}

void Dialer::ppp_start(const Card& card) {
    written_ = readDialAccount();
    writeDialerFiles(card, written_);
    sleepFor(beforeDial);
    ppp_redial(card);
}

void Dialer::ppp_redial(const Card& card) {
    if (!ppp_dial_from_UI()) return;

    // Saving an account disconnects for less than a cycle, so it may be seen only as a dead link.
    if (const DialAccount account = readDialAccount(); account != written_) {
        written_ = account;
        writeDialerFiles(card, account);
    }
    publishFile(dialledCardFile, card.name);
    std::puts("Redial: pppd call evdo &");
    meter_.forgetBaseline();
    runInBackground({"pppd", "call", "evdo"});
    sleepFor(afterDial);
}

void Dialer::ppp_hangup(const Card& card) {
    if (const auto pid = get_ppp_pid()) {
        run({"kill", std::to_string(*pid)});
        run({"kill", "-9", std::to_string(*pid)});
    }
    // A killed pppd removes neither, and its pid may soon be another program's.
    removeFile(modemLinkPidFile);
    removeFile(replaceAll(card.port(), "/dev/", "/var/lock/LCK.."));
    sleepFor(afterHangUp);
}

}  // namespace qm7
