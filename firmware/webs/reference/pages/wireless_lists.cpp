// A wireless card's two lists of MAC addresses: the clients that it admits, and its WDS peers.
#include "base/parse.h"
#include "base/strings.h"
#include "board/record_check.h"
#include "board/wireless.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

// The used entries come first; a free one has the address 0.
struct MacList {
    std::span<Mac> addresses;
    std::span<Text<16>> comments;
    const char* box;  // Starts the names of its checkboxes.
    const char* members;
};

MacList accessList(WlanCfgParam& card) {
    return {card.acMacList, card.acComment, "ac", "client"};
}

MacList peerList(WlanCfgParam& card) {
    return {card.wdsMacList, card.wdsComment, "wds", "AP"};
}

void writeList(Request& request, const MacList& list, unsigned card) {
    for (unsigned slot = 0; slot < list.addresses.size(); ++slot) {
        if (list.addresses[slot].isZero()) continue;
        request.print("<tr bgColor=#ddeeff><td>%u</td><td>%s</td><td>", slot,
                      list.addresses[slot].upperStr().c_str());
        request.writeEscaped(list.comments[slot]);
        request.print("</td><td><input type=checkbox value=1 name=%s%u_%u></td></tr>\n", list.box,
                      card, slot);
    }
    if (std::ranges::all_of(list.addresses, &Mac::isZero)) {
        request.print(
            "<tr bgColor=#ddeeff><td colspan=4 align=center>--%s list is empty now--</td></tr>\n",
            list.members);
    }
}

// Returns the number of used entries.
size_t closeGaps(const MacList& list) {
    size_t used = 0;
    for (size_t slot = 0; slot < list.addresses.size(); ++slot) {
        if (list.addresses[slot].isZero()) {
            list.comments[slot].clear();
        } else {
            std::swap(list.addresses[slot], list.addresses[used]);
            std::swap(list.comments[slot], list.comments[used++]);
        }
    }
    return used;
}

// False when neither delete button was pressed.
bool deleteEntries(const Request& request, const MacList& list, unsigned card) {
    const bool selected = request.text(format("deleteSelected%u", card)) == "Delete Selected";
    if (!selected && request.text(format("deleteAll%u", card)) != "Delete All") return false;
    for (unsigned slot = 0; slot < list.addresses.size(); ++slot) {
        if (!selected || request.number(format("%s%u_%u", list.box, card, slot)) == 1) {
            list.addresses[slot] = {};
        }
    }
    return true;
}

// A full list stays as it is.
void addEntry(const Request& request, const MacList& list, unsigned card) {
    const size_t slot = closeGaps(list);
    if (slot == list.addresses.size()) return;
    list.addresses[slot] = parse_mac(request.text(format("mac%u", card)));
    list.comments[slot] = request.text(format("comment%u", card));
}

}  // namespace

int asp_wlanAccessCtrl(Request& request, const Arguments& arguments) {
    if (checkReadable(__func__, TabId::Wlan, &pRomeCfgParam->wlanCfgParam) != 0) return 1;
    const std::string_view item = arguments.item();
    for (unsigned index = 0; index < wirelessCards; ++index) {
        WlanCfgParam& card = pRomeCfgParam->wlanCfgParam[index];
        const std::string suffix = std::to_string(index);
        showItem(request, item, {field::choice("enable", card.acEnable)}, suffix);
        if (item == "alias" + suffix) request.writeEscaped(concat("(", card.aliasName, ")"));
        if (item == "list" + suffix) writeList(request, accessList(card), index);
    }
    return 0;
}

void asp_setWlanAccessCtrl(Request& request) {
    for (unsigned index = 0; index < wirelessCards; ++index) {
        WlanCfgParam& card = pRomeCfgParam->wlanCfgParam[index];
        if (!fitsFields(request, {field::number("enable", card.acEnable)}, std::to_string(index))) {
            return refuseValue(request);
        }
    }
    for (unsigned index = 0; index < wirelessCards; ++index) {
        WlanCfgParam& card = pRomeCfgParam->wlanCfgParam[index];
        const MacList list = accessList(card);
        if (!deleteEntries(request, list, index)) {
            (void)storeFields(request, {field::number("enable", card.acEnable)},
                              std::to_string(index));
            addEntry(request, list, index);
        }
        closeGaps(list);
    }
    saveAndRedirect(request, TabId::Wlan, "wireless_ac.asp");
}

int asp_wlanWds(Request& request, const Arguments& arguments) {
    if (checkReadable(__func__, TabId::Wlan, &pRomeCfgParam->wlanCfgParam) != 0) return 1;
    const std::string_view item = arguments.item();
    for (unsigned index = 0; index < wirelessCards; ++index) {
        WlanCfgParam& card = pRomeCfgParam->wlanCfgParam[index];
        const std::string suffix = std::to_string(index);
        showItem(request, item,
                 {field::text("alias", card.aliasName), field::flag("enable", card.wdsEnable)},
                 suffix);
        if (item == "list" + suffix) writeList(request, peerList(card), index);
    }
    return 0;
}

void asp_setWlanWds(Request& request) {
    for (unsigned index = 0; index < wirelessCards; ++index) {
        WlanCfgParam& card = pRomeCfgParam->wlanCfgParam[index];
        const MacList list = peerList(card);
        if (!deleteEntries(request, list, index)) addEntry(request, list, index);
        card.wdsEnable = closeGaps(list);
    }
    saveAndRedirect(request, TabId::Wlan, "wireless_wds.asp");
}

}  // namespace qm7::reference
