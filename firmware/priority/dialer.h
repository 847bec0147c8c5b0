// Dialling a card through pppd, and hanging up.
#pragma once

#include <optional>

#include "board/link_hooks.h"
#include "priority/cards.h"
#include "priority/dial_account.h"
#include "priority/signal_level.h"

namespace qm7 {

// The owner's wish as /bin/autotool.sh has noted it: 1 connect, 0 disconnect.
std::optional<int> readConnectState();

// Each step waits for the modem to settle before it returns.
class Dialer {
public:
    explicit Dialer(SignalMeter& meter) : meter_(meter) {}

    // Writes the dialer's files and dials.
    void ppp_start(const Card& card);
    // Dials with those files, unless the owner has disconnected.
    void ppp_redial(const Card& card);
    void ppp_hangup(const Card& card);

private:
    SignalMeter& meter_;
    DialAccount written_;
};

}  // namespace qm7
