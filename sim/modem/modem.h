// The simulated 3G modem.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/address.h"
#include "base/fd.h"
#include "base/strings.h"
#include "priority/card_database.h"

namespace qm7::sim {

enum class Manner { Normal, Silent, Babbling, NoCarrier };

// The manners that a modem can be given, by their words, and whether a call through it connects:
// a silent modem answers nothing, a babbling one only chatters, and one without a carrier refuses
// every call. A modem given none of these words connects.
struct MannerWord {
    std::string_view word;
    Manner manner;
    bool connects;
};
inline constexpr MannerWord mannerWords[] = {{"silent", Manner::Silent, false},
                                             {"babbling", Manner::Babbling, false},
                                             {"no-carrier", Manner::NoCarrier, false}};

struct Modem {
    CardModel model = cardDatabase[0];
    unsigned tty = 0;  // Of a serial card.
    Manner manner = Manner::Normal;

    bool connects() const {
        const auto row = std::ranges::find(mannerWords, manner, &MannerWord::manner);
        return row == std::end(mannerWords) || row->connects;
    }
};

// The modem that the words of `modem plug` describe, in any order: a card, a tty number, a manner
// and the address that a call gives the router. Nothing when a word names none of them.
inline std::optional<Modem> readModemWords(const std::vector<std::string_view>& words) {
    Modem modem;
    for (std::string_view word : words) {
        const auto model = std::ranges::find(cardDatabase, word,
                                             [](const CardModel& row) { return trim(row.name); });
        const auto manner = std::ranges::find(mannerWords, word, &MannerWord::word);
        if (model != std::end(cardDatabase)) {
            modem.model = *model;
        } else if (manner != std::end(mannerWords)) {
            modem.manner = manner->manner;
        } else if (const auto tty = parseNumber<uint8_t>(word)) {
            modem.tty = *tty;
        } else if (!Ipv4::parse(word)) {
            // An address is read from the modem file by pppd when it makes a call.
            return std::nullopt;
        }
    }
    return modem;
}

// Answers AT commands on the master side of a pseudo-terminal.
[[noreturn]] void serveCommands(const Modem& modem, const Fd& port);

// Rewrites the kernel's two USB lists to show this modem, or none.
void publishUsbLists(const std::optional<Modem>& modem);

}  // namespace qm7::sim
