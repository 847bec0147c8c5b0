// The 3G LED, which tells whether a phone is attached and whether its link carries traffic.
#pragma once

#include "priority/card_database.h"

namespace qm7 {

class Led {
public:
    void flash_led(CardType chosen);
    void linkAnswered(CardType dialled, bool byReferenceHost);
    void linkFailed(CardType dialled);

private:
    enum class State { Off, Waiting, Online };
    State isLED = State::Off;
};

}  // namespace qm7
