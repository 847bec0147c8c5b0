// One decoded argument of a switch command.
#pragma once

#include <string>
#include <vector>

#include "base/address.h"
#include "base/bytes.h"
#include "sim/switch/caller.h"
#include "sim/switch/commands.h"

namespace qm7::sim {

// The kinds, as the letters of a command's signature:
//   in the word     u number   x bit mask   d signed number   a address   > address of an output
//   by pointer      B u8   H u16   U u32   X bit mask   A address   n text   m MAC
//   records         r rule with masks   R rule with ranges   g gateway servers   q QoS policy
//                   o dial-on-demand rule   p policy route   s PPPoE session
//   in no word      @ the interface that the command was issued on
struct Argument {
    char kind;
    uintptr_t number = 0;
    std::string bytes;

    Ipv4 address() const { return Ipv4::fromValue(number); }
    template <typename Record>
    Record record() const {
        return *readLayout<Record>(asBytes(bytes));
    }
    std::string describe() const;

    bool operator==(const Argument&) const = default;
};

using Arguments = std::vector<Argument>;

Arguments decodeArguments(const CommandForm& form, const re865xIoctlBlock& block,
                          std::string_view interface, CallerMemory& caller);
// 0 for a command without a result word.
uintptr_t resultAddress(const CommandForm& form, const re865xIoctlBlock& block);

std::string describe(const Arguments& arguments);

}  // namespace qm7::sim
