// What every fuzz target stands on: the sandbox, a PC on the LAN, and the checks that several make.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/address.h"
#include "base/bytes.h"
#include "base/fd.h"

// The first argument, "--NAME", picks the target.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace qm7::fuzz {

// Each input finds an empty /var, a new fake platform, and the factory settings in record and
// flash.
struct Target {
    Target(std::string_view name, void (*run)(std::string_view input));
};

// Ends the program, so that the input is kept, unless the promise holds.
void require(bool holds, std::string_view promise);

// Seeds and dictionaries plant qz<qz, qz"qz and a line feed between two qz in their texts. One that
// comes out as it went in has escaped its encoding.
void requireNoPlantedMarkup(std::string_view page);
void requireNoPlantedLine(std::string_view text, std::string_view where);
void requireNoPlantedLineInFiles();

// What stands before and behind the first separator; all is before when there is none.
std::pair<std::string_view, std::string_view> cutAt(std::string_view text, char separator);

// The PC is in the ARP table.
inline constexpr Ipv4 pcAddress{192, 168, 0, 101};
inline constexpr Mac pcMac{{2, 0, 0, 0, 0, 101}};

struct Listener {
    Listener();
    Fd accept() const;

    Fd socket;
    uint16_t port;
};

// A TCP connection from the PC. Its buffers take any input and any reply without a reader.
struct Link {
    Link();

    void sendAndEnd(std::string_view bytes) const;
    std::string receive() const;

    Fd pc, router;
};

}  // namespace qm7::fuzz
