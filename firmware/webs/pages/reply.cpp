#include "webs/pages/reply.h"

#include <vector>

#include "base/encode.h"
#include "base/process.h"
#include "platform/clock.h"
#include "rtl8651/rtl8651.h"
#include "webs/http/httpd.h"
#include "webs/pages/common_rows.h"
#include "webs/site/serve.h"

namespace qm7 {

Text<80> backHtm;
int32_t count_down = 60;

namespace {

constexpr size_t maxMessages = 11;
constexpr int32_t secondsLeftAtRestart = 59;
constexpr auto restartDelay = 5s;

std::vector<std::string> backMsg;
Text<80> reloadTarget;
// Whether the close page sends the owner off to log in with a password that the wizard changed.
bool closedWithNewPassword = false;

std::string show_login(const VarEntry&) {
    return closedWithNewPassword ? "new" : "same";
}

constexpr VarEntry messagesRow = row::list("msg", backMsgList, VF_RAW);
constexpr VarEntry backRow = row::text("back", backHtm, VF_RAW);
constexpr VarEntry countDownRow = row::s32("count_down", count_down);

constexpr VarEntry messagePageRows[] = {row::selectLang, messagesRow, backRow};
constexpr VarEntry wizardMessageRows[] = {row::selectMsg, messagesRow, backRow, row::selectLang};
constexpr VarEntry restartRows[] = {row::selectLang, countDownRow,
                                    row::text("url", backHtm, VF_RAW)};
constexpr VarEntry closeRows[] = {row::selectLang, countDownRow, row::value("login", show_login)};
constexpr VarEntry reloadRows[] = {row::text("webpage", reloadTarget)};
constexpr VarEntry waitingRows[] = {row::selectLang};

void queueMarkup(std::string markup) {
    if (backMsg.size() < maxMessages) backMsg.push_back(std::move(markup));
}

void reportLink(WebVar& request, Msg whenUp, Msg whenDown) {
    AddMsg(pRomeCfgParam->ifCfgParam[0].ipAddr.octets[0] != 0 ? whenUp : whenDown);
    SendBackHtml(request, "st_device.html");
}

// From the reply on the router is on its way down, and refuses every browser that asks, so that no
// answer of its own is taken for the restarted router's. Only a driver that refuses the restart
// leaves it serving.
void restartAfterReply() {
    stopListening();
    sleepFor(restartDelay);
    if (rtl8651_restartSystem() != 0) resumeListening();
}

}  // namespace

constinit const VarTable back_htm_vars = restartRows;
constinit const VarTable back1_htm_vars = messagePageRows;
constinit const VarTable close_htm_vars = closeRows;
constinit const VarTable reload_htm_vars = reloadRows;
constinit const VarTable wizard_m_htm_vars = wizardMessageRows;
constinit const VarTable do_connect_htm_vars = waitingRows;
constinit const VarTable do_disconnect_htm_vars = waitingRows;

void AddMsg(Msg name, std::initializer_list<MessageArgument> arguments) {
    queueMarkup(formatMessage(name, arguments));
}

void AddMsg(std::string_view text) {
    queueMarkup(htmlEscape(text));
}

std::optional<std::string> backMsgList(const VarEntry&, int index) {
    if (static_cast<size_t>(index) < backMsg.size()) return backMsg[index] + "<br>";
    backMsg.clear();
    return std::nullopt;
}

void SendBackHtml(WebVar& request, std::string_view page) {
    backHtm = page;
    do_file(request, "back1.htm");
}

void SendRebootMsg(WebVar& request, std::string_view page) {
    backHtm = page;
    do_file(request, "back.htm");
    runInBackground({"gpio", "0"});
}

void SendReloadHtml(WebVar& request, std::string_view page) {
    reloadTarget = page;
    do_file(request, "reload.htm");
}

void SendCloseHtml(WebVar& request, bool newPassword) {
    closedWithNewPassword = newPassword;
    do_file(request, "close.htm");
}

void do_connect_post(WebVar& request) {
    reportLink(request, Msg::ConnectSucceeded, Msg::ConnectFailed);
}

void do_disconnect_post(WebVar& request) {
    reportLink(request, Msg::DisconnectFailed, Msg::DisconnectSucceeded);
}

void reboot_post(WebVar& request) {
    count_down = secondsLeftAtRestart;
    do_file(request, "back.htm");
    restartAfterReply();
}

void reboot_wizard_post(WebVar& request) {
    count_down = secondsLeftAtRestart;
    SendReloadHtml(request, "close.htm");
    restartAfterReply();
}

}  // namespace qm7
