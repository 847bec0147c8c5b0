#include "webs/reference/frame.h"

#include "base/strings.h"
#include "board/staged.h"
#include "board/wan.h"
#include "platform/clock.h"
#include "rtl8651/rtl8651.h"
#include "webs/model/live_settings.h"
#include "webs/reference/markup.h"

namespace qm7::reference {
namespace {

// Lets the restart page reach the browser.
constexpr auto pauseBeforeRestart = 2s;

void writeSessionSelector(Request& request, unsigned current) {
    request.write(
        "<form name=msform><b>Dial Session: </b><select name=ms onChange=\"changeMs(ms.value)\">");
    for (unsigned session = 0; session < wanSessions; ++session) {
        if (pppoeRow(session).enable != 1) continue;
        writeOption(request, session, session == current, format("PPPoE %u", session).c_str());
    }
    request.write("</select></form>");
}

}  // namespace

uint32_t configChanged = 0;

void noteConnectionType(uint32_t type) {
    if (wanSide().connType.value() != type) configChanged |= connectionTypeChanged;
}

bool sessionCheck(Request& request) {
    if (request.number("ms", {0, wanSessions - 1})) return false;
    request.fail(Status::BadRequest, "There is no such WAN session");
    return true;
}

// sessionCheck took only the number of a session.
unsigned postedSession(const Request& request) {
    return request.number("ms", {0, wanSessions - 1}) == 1 ? 1 : 0;
}

unsigned firstEnabledSession() {
    return pppoeRow(0).enable != 1 && pppoeRow(1).enable == 1 ? 1 : 0;
}

unsigned asp_multiSession(Request& request, std::string_view item) {
    unsigned session = postedSession(request);
    if (wanType() != CONNTYPE_MULTIPLE_PPPOE) return session;
    if (session == 0) session = firstEnabledSession();
    if (item == "ms") writeSessionSelector(request, session);
    return session;
}

void reportFailedSave(Request& request) {
    if (flashHoldsSettings()) {
        return request.fail(Status::Failed, "The settings could not be written to the flash");
    }
    request.fail(Status::Failed,
                 "The settings could not be written to the flash, which now holds none: those in "
                 "use last until the router restarts, which then starts with its factory settings");
}

bool isSaved(TabId changed) {
    return cfgmgr_write(changed, pRomeCfgParam) == 0 && saveLiveSettings() == 0;
}

bool save(Request& request, TabId changed) {
    if (isSaved(changed)) return true;
    reportFailedSave(request);
    return false;
}

void redirectToSession(Request& request, const char* page, unsigned session) {
    request.redirect(format("%s?ms=%u", page, session));
}

void saveAndRedirect(Request& request, TabId changed, const char* page) {
    if (save(request, changed)) request.redirect(page);
}

void saveAndRedirect(Request& request, TabId changed, const char* page, unsigned session) {
    if (save(request, changed)) redirectToSession(request, page, session);
}

void asp_restartSystem(Request& request) {
    request.writeHeader();
    request.print(R"(<head><script>
var count = 30;
function countDown() {
    document.timer.seconds.value = count;
    if (count-- > 0) setTimeout(countDown, 1000);
    else window.open("http://%s/status.asp", "show_area");
}
</script></head>
<body onload="countDown();"><form name=timer>
<font color=red>System restarting, please wait ...</font> <input type=text name=seconds size=3>
</form></body>
)",
                  ramLanCfgParam.ipAddr.str().c_str());
    request.writeFooter();
    request.done();

    sleepFor(pauseBeforeRestart);
    rtl8651_restartSystem();
    for (;;) sleepFor(1h);
}

}  // namespace qm7::reference
