// The modem cards that the router can dial.
#pragma once

#include <string>
#include <string_view>

#include "base/strings.h"

namespace qm7 {

// Of several devices, the one of the highest type is dialled.
enum class CardType { None, Card, Phone, Pda };
enum class CardKind { Serial, Acm };

struct CardModel {
    std::string_view name, vendor, product;
    CardType type;
    CardKind kind;
};

// The first row with a device's ids names it.
inline constexpr CardModel cardDatabase[] = {
    {"Zelmora-LQA-410", "7e1a", "0410", CardType::Card, CardKind::Serial},
    {"Zelmora-VW6", "7e1a", "0006", CardType::Phone, CardKind::Serial},
    {"Audiovox-8940", "106c", "2101", CardType::Phone, CardKind::Acm},
    {"Samsung-EVDO-Phone", "04e8", "6601", CardType::Phone, CardKind::Acm},
    {"LG-XV8000 ", "067b", "2303", CardType::Phone, CardKind::Serial},
    {"LG-XV6600", "0bb4", "0a04", CardType::Pda, CardKind::Serial},
    {"Novatel-V620", "1410", "1110", CardType::Card, CardKind::Serial},
    {"Sierra-AC5220", "0f3d", "0112", CardType::Card, CardKind::Serial},
    {"Sierra-AC580", "1199", "0112", CardType::Card, CardKind::Serial},
    {"Zelmora-VW31", "7e1a", "0031", CardType::Phone, CardKind::Serial},
    {"Sprint-PC5740", "106c", "3701", CardType::Card, CardKind::Acm},
    {"Fusion-UMTS", "0af0", "6300", CardType::Card, CardKind::Serial},
    {"Samsung-SPH-A900", "04e8", "6601", CardType::Phone, CardKind::Acm},
    {"Samsung-SPH-A920", "04e8", "6601", CardType::Phone, CardKind::Acm},
    {"Sprint-PPC-6700", "0bb4", "00cf", CardType::Phone, CardKind::Serial},
    {"Sanyo-MM-7500", "0474", "071f", CardType::Phone, CardKind::Serial},
    {"Novatel-Merlin-S720", "1410", "1130", CardType::Card, CardKind::Serial},
    {"Sierra-AC595", "1199", "0019", CardType::Card, CardKind::Serial},
};

inline std::string portPath(CardKind kind, int tty) {
    return kind == CardKind::Acm ? "/dev/ttyACM0" : format("/dev/ttyUSB%d", tty);
}

}  // namespace qm7
