// The commands as the driver's side knows them. Written apart from the firmware's wrappers, so
// that a wrong layout on either side shows.
#pragma once

#include <cstdint>
#include <string_view>

namespace qm7::sim {

enum class Effect {
    None,    // Nothing is kept.
    Put,     // The arguments become a row, in place of one with the same key.
    Append,  // The arguments become the last row.
    Remove,  // The first row with the same key goes; failure when there is none.
    Flush,   // Every row with the same key goes.
};

struct CommandForm {
    uint32_t number;
    std::string_view name;
    char shape;                  // 'a' to 'f': what the three words hold.
    std::string_view signature;  // A letter of argument.h for each argument.
    Effect effect = Effect::None;
    std::string_view table;
    std::string_view key;  // The positions, as digits, of the arguments that identify a row.
};

const CommandForm* findCommand(uintptr_t number);

}  // namespace qm7::sim
