#include "priority/led.h"

#include "base/process.h"

namespace qm7 {
namespace {

void switchOff() {
    run({"gpio", "1", "1", "3", "0"});
}

}  // namespace

void Led::flash_led(CardType chosen) {
    if (chosen == CardType::Phone && isLED == State::Off) {
        run({"gpio", "1", "1", "3", "11"});
        isLED = State::Waiting;
    } else if (chosen == CardType::Card && isLED != State::Off) {
        switchOff();
        isLED = State::Off;
    }
}

void Led::linkAnswered(CardType dialled, bool byReferenceHost) {
    if (isLED == State::Waiting && (dialled == CardType::Phone || byReferenceHost)) {
        runInBackground({"gpio", "2", "1", "3", "11"});
        isLED = State::Online;
    }
}

void Led::linkFailed(CardType dialled) {
    if (dialled == CardType::Phone && isLED != State::Waiting) {
        switchOff();
        isLED = State::Waiting;
    } else if (dialled == CardType::Card || dialled == CardType::None) {
        switchOff();
        isLED = State::Off;
    }
}

}  // namespace qm7
