// The dial account of the modem, which the 3G page, the 2G page and the wizard edit alike.
#pragma once

#include "webs/model/web_model.h"
#include "webs/pages/form_checks.h"

namespace qm7 {

// Where a model keeps an account.
struct DialAccount {
    Text<32>&name, &password;
    Text<16>&server, &number;
};

constexpr DialAccount account3G(WebModel& model) {
    return {model.g3_name, model.g3_pass, model.g3_server, model.g3_dial};
}

// With VF_SAVE for `repeatFlags` it is the repeated password that is kept.
constexpr auto dialAccountRows(DialAccount account, uint16_t repeatFlags = 0) {
    constexpr uint32_t width = Text<32>::capacity;
    return std::array{row::text("name", account.name, VF_SAVE),
                      row::password("pass", account.password, width, VF_SAVE | VF_OPTIONAL),
                      row::password("pass_v", account.password, width, repeatFlags | VF_OPTIONAL),
                      row::text("servername", account.server, VF_SAVE),
                      row::text("dial", account.number, VF_SAVE)};
}

// Refuses what the dialer's files cannot carry.
[[nodiscard]] Refusal checkDialAccount(DialAccount account);

// Copies the account into the web model's 3G account and into the record.
void store3GAccount(DialAccount account);

// Runs the script that dials the modem or hangs it up, and waits for it.
void connectModem();
void disconnectModem();

}  // namespace qm7
