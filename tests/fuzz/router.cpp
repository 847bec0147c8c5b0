/*
 * Puts the global record and the flash into a known state, starts the server on them, and turns
 * the text of a request into a checked Reply. get and post build that text with the account's
 * present password and pass it to exchange, which serves it at one end of a Link; readReply then
 * checks the bytes that came out of the other end. The record, the flash and the list of programs
 * run are shared by all of this. leaveFactory has to come first, because it points pRomeCfgParam
 * at the record.
 */
#include "fuzz/router.h"

#include "base/signals.h"
#include "base/strings.h"
#include "board/bringup.h"
#include "board/dialers.h"
#include "board/link_hooks.h"
#include "config/cfgmgr.h"
#include "fuzz/harness.h"
#include "fuzz/quick_flash.h"
#include "support/fakes.h"
#include "webs/http/connection.h"
#include "webs/model/web_model.h"
#include "webs/pages/page_state.h"
#include "webs/pages/reply.h"
#include "webs/site/auth.h"
#include "webs/site/resources.h"
#include "webs/site/serve.h"
#include "webs/template/render.h"

namespace qm7::fuzz {
namespace {

std::string base64(std::string_view text) {
    constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    unsigned bits = 0, count = 0;
    for (uint8_t byte : text) {
        bits = bits << 8 | byte;
        for (count += 8; count >= 6; count -= 6) encoded += digits[bits >> (count - 6) & 63];
    }
    // Bits left over are moved to the top of one last digit, and no "=" is added. "M" is 77: the
    // loop writes 77 >> 2 = 19, "T", with two bits left, and 77 << 4 & 63 = 16 gives "Q", so the
    // result is "TQ".
    if (count > 0) encoded += digits[bits << (6 - count) & 63];
    return encoded;
}

std::string requestStart(std::string_view method, std::string_view file, size_t account) {
    const WebAccount& login = cfg.account[account];
    return concat(method, " /", file, " HTTP/1.0\r\n",
                  basicAuthorization(login.name, login.password));
}

// The status line starts with the request's own protocol token, which may hold blanks and numbers;
// no reason after the status has a number in it.
int statusOf(std::string_view head) {
    // Read from the back: in "HTTP/1.0 404 Not Found" the words "Found" and "Not" are no numbers,
    // so 404 is the first that parses.
    const auto words = splitWords(cutAt(head, '\r').first);
    for (auto word = words.rbegin(); word != words.rend(); ++word) {
        if (const auto status = parseNumber<int>(*word)) return *status;
    }
    return 0;
}

Reply readReply(std::string_view bytes, bool isToHeadRequest) {
    if (bytes.empty()) return {};
    const size_t headEnd = bytes.find("\r\n\r\n");
    require(headEnd != bytes.npos, "a reply has a whole head");
    const std::string_view head = bytes.substr(0, headEnd), body = bytes.substr(headEnd + 4);
    // With the proper pairs taken out, a CR or LF that remains stood alone, as when a setting's
    // text breaks a header line.
    require(replaceAll(head, "\r\n", "").find_first_of("\r\n") == head.npos,
            "a reply's head has no stray line end");

    constexpr std::string_view lengthLabel = "\r\nContent-Length: ";
    // The answer to HEAD may state the length of a body that it does not carry, so the two are not
    // compared there.
    if (const size_t at = head.find(lengthLabel); at != head.npos && !isToHeadRequest) {
        require(leadingNumber(head.substr(at + lengthLabel.size())) == std::ssize(body),
                "a reply is as long as it says");
    }
    if (contains(head, "text/html") || contains(head, "text/xml")) requireNoPlantedMarkup(body);
    return {statusOf(head), std::string(body)};
}

void takeLinkUpAndDown() {
    constexpr std::string_view link =
        " ppp0 eth0 115200 100 203.0.113.10 203.0.113.1 02:00:00:00:03:01 198.51.100.53 ";
    for (const char* hook : {"ip-up", "ip-down"}) {
        for (const char* session : {"0", "1"}) ipupdown(splitWords(concat(hook, link, session)));
        requireNoPlantedLineInFiles();
    }
}

}  // namespace

RomeCfgParam record;

void leaveFactory() {
    // Worked out on the first call only; later calls copy the saved pair back, which keeps each
    // run cheap and alike.
    static const auto factory = [] {
        pRomeCfgParam = &record;
        cfgmgr_initForWriting();
        require(cfgmgr_factoryDefault() == 0, "the factory settings can be saved");
        return std::pair(record, flash.settings);
    }();
    record = factory.first;
    flash.settings = factory.second;
    // The targets compare this count with 0, so the factory save must not show in it.
    flash.writes = 0;
}

void startServer() {
    model_setup();
    resetPageState();
    http_set_password();
    for (int index = 0; backMsgList(row::input("msg"), index); ++index) {
    }
    // Last, so that programs run while starting are not taken for a request's doing, and an old
    // restart order is forgotten.
    fake::programs.lines.clear();
}

void boot() {
    sysInit();
    startServer();
}

void liveOnStoredSettings() {
    boot();
    for (const HPFileEntry& file : HPFiles()) {
        if (!file.vars.empty()) requireNoPlantedMarkup(HtmlProc(file.data, file.vars));
    }
    takeLinkUpAndDown();
}

void liveOnStoredConnectionType() {
    sysInit(wanlan_setup);
    for (unsigned link = 0; link <= l2tpIdentity; ++link) pppd_start_dial(SIG_DIAL_BASE + link);
    dhcpcIPBound();
    takeLinkUpAndDown();
}

std::string basicAuthorization(std::string_view name, std::string_view password) {
    return concat("Authorization: Basic ", base64(concat(name, ":", password)), "\r\n");
}

Reply exchange(std::string_view request, RequestHandler handler) {
    Link link;
    link.sendAndEnd(request);
    serveConnection(std::move(link.router), handler ? handler : handle_request);
    // Signals raised while serving are dealt with before the caller looks at the record or the
    // programs.
    board_handleSignals();
    return readReply(link.receive(), strnicmp(trim(request), "HEAD", 4) == 0);
}

Reply get(std::string_view file) {
    return exchange(requestStart("GET", file, adminRow) + "\r\n");
}

Reply post(std::string_view form, std::string_view body, size_t account, std::string_view type) {
    return exchange(concat(requestStart("POST", form, account), "Content-Type: ", type,
                           "\r\nContent-Length: ", std::to_string(body.size()), "\r\n\r\n", body));
}

Reply postMultipart(std::string_view form, std::string_view body) {
    return post(form, body, adminRow, "multipart/form-data; boundary=XyZ");
}

bool restartWasOrdered() {
    return std::ranges::count(fake::programs.lines, "gpio 0 &") > 0;
}

}  // namespace qm7::fuzz
