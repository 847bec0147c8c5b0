// The radio that unit tests see: a test sets its answers and reads what it was given.
#pragma once

#include "platform/radio.h"

namespace qm7::fake {

struct Radio {
    RadioResult result = RadioResult::Done;  // Of the requests that set something.
    std::string essid;
    std::string key;
    uint16_t keyFlags = 0;
    int counterResets = 0;

    std::optional<int> channel = 6;
    std::optional<Mac> address = Mac{0x02, 0x4b, 0x37, 0x00, 0x00, 0x20};
    std::optional<std::string> firmware = "1.0";
    std::optional<uint32_t> domain = 0x10;
    std::vector<RadioStation> stations;
    int alive = 1;
};
extern Radio radio;

}  // namespace qm7::fake
