// The 3G supervisor's cycle: find the card, dial it, and keep its link alive.
#pragma once

#include <chrono>

#include "priority/dialer.h"
#include "priority/led.h"
#include "priority/wifi_watchdog.h"

namespace qm7 {

class Supervisor {
public:
    Supervisor();

    // Gives the USB devices time to appear, and dials the card if there is one.
    void start();
    // Sleeps, and then looks after the radio and the link once.
    void cycle();

private:
    bool ownerHasDisconnected();
    std::optional<Card> detectCard();
    void dialInFull(const Card& card);
    void process_priority(const Card& card);

    std::chrono::seconds sleeptime;
    int con_status_new = 1;  // As last read.
    bool awaitsReconnect_ = false;
    Card cardinfo_prior;  // Last dialled; it stays while no card is present.
    Cards listed_;        // As in the card list.

    Led led_;
    SignalMeter meter_;
    Dialer dialer_{meter_};
    WifiWatchdog watchdog_;
};

}  // namespace qm7
