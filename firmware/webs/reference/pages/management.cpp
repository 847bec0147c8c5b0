// The ping tool, the time zone and servers, remote management, and the administrator's account.
#include "base/encode.h"
#include "base/file.h"
#include "base/process.h"
#include "base/strings.h"
#include "board/inbound.h"
#include "board/time_service.h"
#include "config/local_time.h"
#include "platform/clock.h"
#include "webs/pages/zone_choice.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

constexpr char pingPidFile[] = "/var/run/ping.pid";
constexpr char pingReportFile[] = "/var/run/ping.txt";
constexpr size_t maxHostNameSize = 253;
constexpr size_t maxPingLineSize = 159;
constexpr int lastPingWait = 19;

// How often the page has reloaded itself while a ping runs.
int pingWaitCount = 0;

std::string pingPage(const Request& request) {
    return "ping.asp?pingstr=" + urlEncode(request.text("pingstr"));
}

const char* pingState() {
    if (pingWaitCount < lastPingWait) return pingWaitCount > 0 ? "Pinging..." : "&lt;Empty&gt;";
    if (pingWaitCount == lastPingWait) {
        removeFile(pingPidFile);  // Ends the reloading.
    } else {
        pingWaitCount = 0;
    }
    return "Destination Unreachable";
}

// A line that is still being written is left out.
void writePingReport(Request& request, std::string_view report) {
    while (!report.starts_with("--END--")) {
        const size_t end = report.find('\n');
        if (end == report.npos) return;
        request.writeEscaped(report.substr(0, std::min(end, maxPingLineSize)));
        request.write("<BR>");
        report.remove_prefix(end > maxPingLineSize ? maxPingLineSize : end + 1);
    }
    pingWaitCount = 0;
    removeFile(pingReportFile);
}

Fields timeServerFields() {
    TimeCfgParam& time = pRomeCfgParam->timeCfgParam;
    return {field::text("ntpServer1", time.ntpServer1), field::text("ntpServer2", time.ntpServer2),
            field::text("ntpServer3", time.ntpServer3)};
}

void writeDateAndZone(Request& request) {
    const std::tm now = localTimeNow();
    char date[64];
    request.writeRaw({date, std::strftime(date, sizeof date, "%a %b %e %T %Y\n", &now)});
    request.write(" (GMT ");
    request.writeEscaped(pRomeCfgParam->timeCfgParam.timeZone);
    request.write(")");
}

Fields remoteFields() {
    MgmtCfgParam& admin = pRomeCfgParam->mgmtCfgParam[adminRow];
    return {field::address("remoteMgmtIp", admin.remoteMgmtIp),
            field::address("remoteMgmtMask", admin.remoteMgmtMask),
            field::number("remoteMgmtPort", admin.remoteMgmtPort),
            field::box("remoteIcmpEnable", admin.remoteIcmpEnable)};
}

Fields accountFields() {
    MgmtCfgParam& admin = pRomeCfgParam->mgmtCfgParam[adminRow];
    return {field::text("account", admin.name), field::password("password", admin.password)};
}

}  // namespace

int asp_ping(Request& request, const Arguments& arguments) {
    const std::string_view item = arguments.item();
    if (item == "pingstr") {
        request.writeEscaped(request.text("pingstr"));
    } else if (item == "refresh" && fileExists(pingPidFile)) {
        ++pingWaitCount;
        request.print("<META HTTP-EQUIV=Refresh CONTENT=\"1; URL=%s\">", pingPage(request).c_str());
    } else if (item == "enable" && fileExists(pingPidFile)) {
        request.write("disabled");
    } else if (item == "response") {
        if (const auto report = readFile(pingReportFile)) {
            writePingReport(request, *report);
        } else {
            request.write(pingState());
        }
    }
    return 0;
}

void asp_setPing(Request& request) {
    pingWaitCount = 0;
    const std::string target(request.text("pingstr"));
    if (isPlainHostName(target) && !contains(target, "_") && target.size() <= maxHostNameSize) {
        runInBackground({"ping", "-f", "-c", "4", target});
    }
    sleepFor(1s);
    request.redirect(pingPage(request));
}

int asp_TZ(Request& request, const Arguments& arguments) {
    const uint32_t zone = leadingNumber(arguments.item());
    if (zone == pRomeCfgParam->timeCfgParam.timeZoneIndex) request.write(" selected");
    return 0;
}

int asp_TZ2(Request& request, const Arguments& arguments) {
    showItem(request, arguments.item(), timeServerFields());
    if (arguments.item() == "dateTime") writeDateAndZone(request);
    return 0;
}

void asp_setTZ(Request& request) {
    if (request.text("submit") != "Save / Time Sync") return request.redirect("mgmt.asp");
    const auto choice = parseZoneChoice(request.text("timeZone"));
    if (!choice) return request.fail(Status::BadRequest, "There is no such time zone");

    if (!fitsFields(request, timeServerFields())) return refuseValue(request);
    pRomeCfgParam->timeCfgParam.timeZoneIndex = choice->index;
    pRomeCfgParam->timeCfgParam.timeZone = choice->zone;
    (void)storeFields(request, timeServerFields());
    const auto putInForce = [] {
        zone_init();
        time_start();
    };
    putInForce();
    saveAndRedirect(request, TabId::Time, "mgmt.asp", putInForce);
}

int asp_remoteMgmt(Request& request, const Arguments& arguments) {
    showItem(request, arguments.item(), remoteFields());
    return 0;
}

void asp_setRemoteMgmt(Request& request) {
    if (!storeFields(request, remoteFields())) return refuseValue(request);
    remoteMgmt_tableDriverAccess();
    saveAndRedirect(request, TabId::Mgmt, "mgmt.asp", remoteMgmt_tableDriverAccess);
}

int asp_user(Request& request, const Arguments& arguments) {
    showItem(request, arguments.item(), accountFields());
    return 0;
}

void asp_setUser(Request& request) {
    // Basic authentication could not carry the name, and the owner would be locked out.
    const std::string_view name = request.text("account");
    if (!isLoginName(name) || !decltype(MgmtCfgParam::name)::fits(name)) {
        return request.fail(Status::BadRequest, "This account name cannot log in");
    }
    if (!storeFields(request, accountFields())) return refuseValue(request);
    time_refresh();
    saveAndRedirect(request, TabId::Mgmt, "mgmt.asp");
}

}  // namespace qm7::reference
