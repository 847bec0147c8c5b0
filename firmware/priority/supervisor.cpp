#include "priority/supervisor.h"

#include <cstdio>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/process.h"
#include "platform/clock.h"
#include "priority/link_check.h"
#include "priority/modem_query.h"

namespace qm7 {
namespace {

constexpr auto startDelay = 10s;
constexpr auto normalCycle = 30s;
constexpr auto disconnectedCycle = 15s;
constexpr auto sprintCycle = 300s;

std::chrono::seconds get_sleep_time() {
    return isSprintAccount() ? sprintCycle : normalCycle;
}

// The dialer's files name the port, so a card that has moved to another needs new ones.
bool isSameCard(const Card& a, const Card& b) {
    return a.name == b.name && a.port() == b.port();
}

}  // namespace

Supervisor::Supervisor() : sleeptime(normalCycle) {}

void Supervisor::start() {
    std::puts("[Priority] priority, version 1.05_wifi");
    sleepFor(startDelay);
    writePidFile(priorityPidFile, "");
    if (const auto card = detectCard()) {
        dialInFull(*card);
        std::printf("ttyUSB = %d\n", card->tty);
    }
}

void Supervisor::cycle() {
    sleepFor(sleeptime);
    // The second number is the time left unslept, and nothing cuts this sleep short.
    std::printf("[Priority] sleeptime=%d, sprint=0\n", static_cast<int>(sleeptime.count()));
    watchdog_.step();
    if (ownerHasDisconnected()) return;

    const auto card = detectCard();
    if (!card) return;
    if (awaitsReconnect_ && con_status_new == 1) {
        awaitsReconnect_ = false;
        dialInFull(*card);
    } else {
        process_priority(*card);
    }
}

bool Supervisor::ownerHasDisconnected() {
    con_status_new = readConnectState().value_or(con_status_new);
    if (con_status_new != 0) return false;
    sleeptime = disconnectedCycle;
    awaitsReconnect_ = true;
    signal_write_to_file(0);
    meter_.forgetBaseline();
    return true;
}

// Also brings the card files and the LED up to date.
std::optional<Card> Supervisor::detectCard() {
    Cards cards = get_cardinfo_from_driver();
    get_card_type_from_database(cards);
    if (cards.empty()) {
        removeFile(cardListFile);
    } else if (cards != listed_) {
        write_to_cardinfo(cards);
    }
    listed_ = cards;

    const auto chosen = get_card_index_of_phone(cards);
    if (!chosen) {
        removeFile(dialledCardFile);
        signal_write_to_file(0);
        return std::nullopt;
    }
    led_.flash_led(cards[*chosen].type);
    return cards[*chosen];
}

void Supervisor::dialInFull(const Card& card) {
    clearRedialCount();
    modem_main(card.port());
    dialer_.ppp_start(card);
    cardinfo_prior = card;
}

void Supervisor::process_priority(const Card& card) {
    if (!isSameCard(card, cardinfo_prior)) {
        dialer_.ppp_hangup(cardinfo_prior);
        dialInFull(card);
        dump_message(card);
        return;
    }
    if (!ppp_alive(card.type, led_, meter_)) {
        dialer_.ppp_hangup(card);
        if (redialsExhausted()) {
            run({"reboot"});
            return;
        }
        dialer_.ppp_redial(card);
    }
    sleeptime = get_sleep_time();
}

}  // namespace qm7
