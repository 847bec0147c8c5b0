// The basic, advanced and security pages of the wireless cards. A card's number is the suffix of
// its names.
#include "board/wireless.h"

#include <cstdio>

#include "base/file.h"
#include "base/strings.h"
#include "board/record_check.h"
#include "board/wireless_steps.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

enum CryptType : uint8_t {
    noEncryption,
    shortKey,
    longKey,
    firstPassphraseKind,
    lastPassphraseKind
};

constexpr size_t shortKeyDigits = 10, longKeyDigits = 26;
constexpr size_t shortestPassphrase = 8, rawKeyDigits = 64;

constexpr uint32_t smallestFragment = 256, largestFragment = 2346, largestRts = 2347;
constexpr uint32_t shortestBeacon = 20, longestBeacon = 1024;

constexpr char authenticatorFile[] = "/var/8185wpa.conf";

// The templates have room for this many.
constexpr unsigned cardSlots = 2;

using ShowCard = void(Request& request, std::string_view item, WlanCfgParam& card,
                      const std::string& suffix);

WlanCfgParam& cardAt(unsigned card) {
    return pRomeCfgParam->wlanCfgParam[card];
}

// Whether `fieldsOf` each card fit what is posted for it.
// The basic form posts the channel as a number, and the page shows it as a choice.
Fields postedBasicFields(WlanCfgParam& card);

bool cardsFit(const Request& request, Fields (*fieldsOf)(WlanCfgParam&)) {
    for (unsigned card = 0; card < wirelessCards; ++card) {
        if (!fitsFields(request, fieldsOf(cardAt(card)), std::to_string(card))) return false;
    }
    return true;
}

bool usesPassphrase(unsigned cryptType) {
    return cryptType == firstPassphraseKind || cryptType == lastPassphraseKind;
}

void switchInterface(unsigned card, const char* state) {
    printAndRun({"ifconfig", format("wlan%u", card), state});
}

int showCards(const char* routine, Request& request, std::string_view item, ShowCard* show) {
    if (checkReadable(routine, TabId::Wlan, &cardAt(0)) != 0) return 1;
    for (unsigned card = 0; card < wirelessCards; ++card) {
        show(request, item, cardAt(card), std::to_string(card));
    }
    return 0;
}

void showAlias(Request& request, std::string_view item) {
    const auto card = indexAfter("alias", item, 0, cardSlots - 1);
    if (!card) return;
    request.writeEscaped(*card < wirelessCards ? cardAt(*card).aliasName.view() : "Not installed");
}

Fields basicFields(WlanCfgParam& card) {
    return {field::text("name", card.aliasName), field::text("ssid", card.ssid),
            field::flag("enable", card.enable)};
}

Fields postedBasicFields(WlanCfgParam& card) {
    Fields fields = basicFields(card);
    fields.push_back(field::number("channel", card.channel));
    return fields;
}

void showBasic(Request& request, std::string_view item, WlanCfgParam& card,
               const std::string& suffix) {
    showItem(request, item, basicFields(card), suffix);
    showItem(request, item, {field::choice("ch", card.channel)}, suffix);
    if (item == "active" + suffix) request.write(card.enable ? "Enabled" : "Not Enabled");
    if (item == "channel" + suffix) request.write("1");
}

Fields advancedFields(WlanCfgParam& card) {
    return {field::choice("dataRateMode", card.dataRateMode),
            field::choice("dataRate", card.dataRate),
            field::radio("preamble", card.preambleType),
            field::flag("broadcastSSID", card.broadcastSSID),
            field::flag("iapp", card.iapp),
            field::number("frag", card.frag),
            field::number("rts", card.rts),
            field::number("beacon", card.beacon),
            field::choice("txPower", card.txPower)};
}

void showAdvanced(Request& request, std::string_view item, WlanCfgParam& card,
                  const std::string& suffix) {
    showItem(request, item, advancedFields(card), suffix);
}

Fields securityFields(WlanCfgParam& card) {
    return {field::number("authType", card.authType), field::number("cryptType", card.cryptType)};
}

// Only the key's length is judged.
void writeKeyVerdict(Request& request, const WlanCfgParam& card) {
    const size_t size = card.key.size();
    if (card.cryptType == noEncryption) return;
    if (size == 0) return request.write("(Empty)");

    if (card.cryptType == shortKey || card.cryptType == longKey) {
        const size_t digits = card.cryptType == shortKey ? shortKeyDigits : longKeyDigits;
        request.print(size == digits
                          ? "Key accepted(%zu hex digits)"
                          : "<font color=red>Key is invalid. Should be %zu hex digits</font>",
                      digits);
    } else if (!usesPassphrase(card.cryptType)) {
        return;
    } else if (size < shortestPassphrase || size > rawKeyDigits) {
        request.print(
            "<font color=red>Key is invalid(%zu digits). Should be 64 hex digits or 8~63 char "
            "passphrase</font>",
            size);
    } else {
        request.write(size == rawKeyDigits ? "Key accepted(64 hex digits)" : "Passphrase accepted");
    }
}

void showSecurity(Request& request, std::string_view item, WlanCfgParam& card,
                  const std::string& suffix) {
    showItem(request, item, securityFields(card), suffix);
    showItem(
        request, item,
        {field::number("port", card.authRadiusPort), field::address("ipaddr", card.authRadiusIp),
         field::password("passwd", card.authRadiusPasswd)},
        suffix);
    if (card.cryptType != noEncryption)
        showItem(request, item, {field::password("key", card.key)}, suffix);
    if (item == "keyType" + suffix) writeKeyVerdict(request, card);
}

}  // namespace

int asp_wlanBasic(Request& request, const Arguments& arguments) {
    if (const auto card = indexAfter("exist", arguments.item(), 0, cardSlots - 1)) {
        request.write(*card < wirelessCards ? "1" : "0");
        return 0;
    }
    return showCards(__func__, request, arguments.item(), showBasic);
}

void asp_setWlanBasic(Request& request) {
    if (!cardsFit(request, postedBasicFields)) return refuseValue(request);
    for (unsigned card = 0; card < wirelessCards; ++card) {
        const std::string suffix = std::to_string(card);
        (void)storeFields(request, postedBasicFields(cardAt(card)), suffix);
    }
    // The answer goes first: the browser may be on the radio.
    saveAndRedirect(request, TabId::Wlan, "wireless_basic.asp");

    for (unsigned card = 0; card < wirelessCards; ++card) {
        switchInterface(card, "down");
        if (cardAt(card).enable != 1 || wlan_setup(card) != 0) continue;
        switchInterface(card, "up");
        wds_up(card);
    }
}

int asp_wlanAdvance(Request& request, const Arguments& arguments) {
    if (showCards(__func__, request, arguments.item(), showAdvanced) != 0) return 1;
    showAlias(request, arguments.item());
    return 0;
}

void asp_setWlanAdvance(Request& request) {
    if (!cardsFit(request, advancedFields)) return refuseValue(request);
    for (unsigned index = 0; index < wirelessCards; ++index) {
        WlanCfgParam& card = cardAt(index);
        (void)storeFields(request, advancedFields(card), std::to_string(index));
        Number(card.frag).limit(smallestFragment, largestFragment);
        Number(card.rts).limit(0, largestRts);
        Number(card.beacon).limit(shortestBeacon, longestBeacon);
    }
    saveAndRedirect(request, TabId::Wlan, "wireless_advance.asp");
}

int asp_wlanSecurity(Request& request, const Arguments& arguments) {
    if (showCards(__func__, request, arguments.item(), showSecurity) != 0) return 1;
    showAlias(request, arguments.item());
    // The page's script needs numbers for the missing card too.
    WlanCfgParam missing{};
    showItem(request, arguments.item(), securityFields(missing), std::to_string(wirelessCards));
    return 0;
}

void asp_setWlanSecurity(Request& request) {
    if (!cardsFit(request, securityFields)) return refuseValue(request);
    for (unsigned card = 0; card < wirelessCards; ++card) {
        (void)storeFields(request, securityFields(cardAt(card)), std::to_string(card));
        std::printf("Crypt: %d, Auth: %d\n", cardAt(card).cryptType, cardAt(card).authType);
    }
    // The radios take the new security only once it is saved: a refused save leaves them as they
    // were, with the settings put back.
    if (!save(request, TabId::Wlan)) return;
    publishFile(authenticatorFile, "");
    for (unsigned card = 0; card < wirelessCards; ++card) switchInterface(card, "down");
    for (unsigned card = 0; card < wirelessCards; ++card) {
        if (cardAt(card).authType == AUTH_WPA || usesPassphrase(cardAt(card).cryptType)) {
            const CommandLine command = {"auth", format("wlan%u", card), "eth1", "auth",
                                         authenticatorFile};
            std::printf("%s &\n", join(command, " ").c_str());
            runInBackground(command);
        }
        switchInterface(card, "up");
    }
    request.redirect("wireless_security.asp");
}

int asp_checkWlanKey(std::string_view key, unsigned cryptType) {
    const size_t size = key.size();
    const bool hex = std::ranges::all_of(key, isHexDigit);
    bool valid = false;
    if (cryptType == shortKey) valid = hex && size == shortKeyDigits;
    if (cryptType == longKey) valid = hex && size == longKeyDigits;
    if (usesPassphrase(cryptType)) {
        valid = size == rawKeyDigits ? hex : size >= shortestPassphrase && size < rawKeyDigits;
    }
    return valid ? static_cast<int>(size) : -1;
}

}  // namespace qm7::reference
