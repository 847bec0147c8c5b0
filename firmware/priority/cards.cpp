#include "priority/cards.h"

#include <algorithm>
#include <cstdio>

#include "base/file.h"
#include "platform/kernel.h"

namespace qm7 {
namespace {

constexpr size_t cardLimit = 10;

// When the kernel offers no list, the last copy stands in for it.
std::optional<std::string> copyKernelList(const char* list, const char* copy) {
    const auto text = readKernelList(list);
    if (text) publishFile(copy, *text);
    return text ? text : readFile(copy);
}

std::string_view secondField(std::string_view text, char separator) {
    const auto fields = split(text, separator);
    return fields.size() > 1 ? fields[1] : "";
}

// 0: name:"Generic modem" vendor:1410 product:1110 num_ports:1 port:1 path:usb-00:01.0-1
std::optional<Card> parseSerialPort(std::string_view line) {
    constexpr int wordsFromVendor = 5;
    const size_t nameEnd = line.rfind('"');
    const auto words = splitWords(nameEnd == line.npos ? line : line.substr(nameEnd));
    const auto vendor =
        std::ranges::find_if(words, [](std::string_view word) { return contains(word, "vendor"); });
    if (words.end() - vendor < wordsFromVendor) return std::nullopt;

    Card card;
    card.tty = leadingNumber(line);
    card.name = secondField(line, '"');
    card.vendor = secondField(vendor[0], ':');
    card.product = secondField(vendor[1], ':');
    return card;
}

// P:  Vendor=106c ProdID=3701 Rev= 0.00
std::string acm_getInfo(std::string_view line, std::string_view label) {
    const std::string blanked = replaceAll(line, "=", " ");
    const auto words = splitWords(blanked);
    const auto found = std::ranges::find(words, label);
    return std::string(words.end() - found > 1 ? found[1] : "");
}

void acm_addDevice(Cards& cards, std::string_view vendor, std::string_view product) {
    Card device;
    device.vendor = vendor;
    device.product = product;
    const bool isRootHub = vendor == "0000" && product == "0000";
    const bool isListed = std::ranges::any_of(cards, [&](const Card& card) {
        return card.vendor == device.vendor && card.product == device.product;
    });
    if (!isRootHub && !isListed) cards.push_back(device);
}

void acm_main(Cards& cards) {
    const std::string devices = copyKernelList(usbDeviceList, "/var/tmp/usb-acm").value_or("");
    for (std::string_view line : splitLines(devices)) {
        if (!line.starts_with('P')) continue;
        acm_addDevice(cards, acm_getInfo(line, "Vendor"), acm_getInfo(line, "ProdID"));
    }
}

void show_modem(const Cards& cards) {
    std::ranges::for_each(cards, dump_message);
}

}  // namespace

Cards get_cardinfo_from_driver() {
    Cards cards;
    const auto serialPorts = copyKernelList(usbSerialList, "/var/tmp/usb-serial");
    if (!serialPorts) return cards;

    const auto lines = splitLines(*serialPorts);
    for (size_t i = 1; i < lines.size(); ++i) {  // After the header.
        if (const auto card = parseSerialPort(lines[i])) cards.push_back(*card);
    }
    acm_main(cards);
    cards.resize(std::min(cards.size(), cardLimit));
    return cards;
}

void get_card_type_from_database(Cards& cards) {
    for (Card& card : cards) {
        const CardModel* model = std::ranges::find_if(cardDatabase, [&](const CardModel& row) {
            return card.vendor == row.vendor && card.product == row.product;
        });
        if (model == std::end(cardDatabase)) continue;
        card.id = static_cast<int>(model - cardDatabase);
        card.kind = model->kind;
        card.type = model->type;
        card.name = model->name;
    }
}

std::optional<size_t> get_card_index_of_phone(const Cards& cards) {
    const auto best = std::ranges::max_element(cards, {}, &Card::type);
    if (best == cards.end() || best->type == CardType::None) return std::nullopt;
    return best - cards.begin();
}

void write_to_cardinfo(const Cards& cards) {
    constexpr const char* typeNames[] = {"None", "CARD", "PHONE", "PDA"};
    std::string list;
    for (const Card& card : cards) {
        list += concat("Type = ", typeNames[static_cast<int>(card.type)], "\nName = ", card.name,
                       "\nPID  = ", card.product, "\nVID  = ", card.vendor, "\n");
    }
    publishFile(cardListFile, list);
    show_modem(cards);
}

void dump_message(const Card& card) {
    std::printf(
        " \n  id     = %d \n tty     = %d \n type    = %d \n name    = %s \n vendor  = %s \n"
        " product = %s \n============================================\n",
        card.id, card.tty, static_cast<int>(card.type), card.name.str().c_str(),
        card.vendor.str().c_str(), card.product.str().c_str());
}

}  // namespace qm7
