// Finding the USB devices, choosing the modem among them, and listing them for the device report.
#pragma once

#include <vector>

#include "base/text.h"
#include "priority/card_database.h"

namespace qm7 {

inline constexpr char cardListFile[] = "/var/cardinfo";

struct Card {
    int id = 0;  // The row of the database.
    int tty = 0;
    CardKind kind = CardKind::Serial;
    CardType type = CardType::None;
    Text<20> name{}, vendor{}, product{};

    std::string port() const { return portPath(kind, tty); }
    bool operator==(const Card&) const = default;
};
using Cards = std::vector<Card>;

// At most ten devices: the serial ports first, then the other USB devices.
Cards get_cardinfo_from_driver();
// Names and classifies those that the database knows.
void get_card_type_from_database(Cards& cards);
// The row of the card to dial: the first of the highest type. Nothing when none is known.
std::optional<size_t> get_card_index_of_phone(const Cards& cards);

// Writes the card list and prints every row.
void write_to_cardinfo(const Cards& cards);
void dump_message(const Card& card);

}  // namespace qm7
