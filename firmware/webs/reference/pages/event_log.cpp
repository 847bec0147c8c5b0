// The event log page: switching a log on, reading it, saving it and clearing it.
#include "base/file.h"
#include "base/strings.h"
#include "board/system_log.h"
#include "webs/pages/log_ring.h"
#include "webs/reference/pages/handlers.h"
#include "webs/reference/server/documents.h"

namespace qm7::reference {
namespace {

constexpr char savedLogFile[] = "/var/system.log";
constexpr char lineStart[] = "<tr><td nowrap><small>";
constexpr char lineEnd[] = "</small></td></tr>\n";

struct LogType {
    LogModule module;
    const char *action, *title;
};

constexpr LogType logTypes[] = {
    {LOG_SYSTEM, "system", "System"},
    {LOG_ACL, "acl", "ACL"},
    {LOG_DOS, "dos", "DoS"},
    {LOG_URL_FILTER, "urlfilter", "URL Filter"},
    {LOG_NEW_CONNECTION, "new_napt", "New NAPT"},
};

const LogType& typeNamed(std::string_view action) {
    for (const LogType& type : logTypes) {
        const bool exactOnly = type.module == LOG_NEW_CONNECTION;
        if (exactOnly ? action == type.action : action.starts_with(type.action)) return type;
    }
    return logTypes[0];
}

// The kernel's records each end in a NUL, and start with their session's digit or with 'x' for all.
std::string sessionText(const LogRing& ring, LogModule module, unsigned session) {
    if (ring.size > ring.text.size()) return {};
    const std::string contents = ring.contents();
    std::string text;
    for (std::string_view record : split(contents, '\0')) {
        if (module == LOG_SYSTEM) {
            text += record;
        } else if (record.starts_with('x') ||
                   record.starts_with(static_cast<char>('0' + session))) {
            text += record.substr(1);
        }
    }
    return text;
}

void writeSettings(Request& request, const LogType& type, unsigned session, bool enabled) {
    request.write("<form name=fn action=\"eventlog.asp\"><input type=hidden name=action value=\"");
    request.writeEscaped(request.text("action"));
    request.write("\">");
    writeHidden(request, "ms", 0);
    request.write("</form>\n<form action=\"/goform/asp_setEventLog\">\n");
    writeHidden(request, "ms", session);
    request.print("<table><tr>%s%s Log</td>%s", labelCell, type.title, valueCell);
    writeCheckbox(request, "enable", enabled);
    request.write("Enable");
    writeHidden(request, "moduleId", type.module);
    request.write("</td></tr></table>\n<input type=submit name=smt value=\"Apply\">\n<hr>\n");
}

void writeLog(Request& request, const LogType& type, unsigned session) {
    const MappedLog ring = map_log_buffer(type.module);
    request.print("<table>\n<tr>%s%s Log</td></tr>\n", labelCell, type.title);
    if (!ring) return;
    const std::string text = replaceAll(sessionText(*ring, type.module, session), "\r", "");
    for (std::string_view line : split(text, '\n')) {
        request.write(lineStart);
        request.writeEscaped(line);
        request.write(lineEnd);
    }
    request.write(
        "<tr><td><input type=submit name=smt value=\"Save\"> "
        "<input type=submit name=smt "
        "value=\"Clear\"></td></tr>\n</table>\n</form>\n</body>\n</html>\n");
}

void switchLog(LogModule module, unsigned session, bool on) {
    Be32& enabled = pRomeCfgParam->logCfgParam[session].module;
    enabled = on ? enabled | module : enabled & ~module;
    (on ? enable_log : disable_log)(session, module);
}

void saveLog(LogModule module, unsigned session) {
    // The browser is sent to this file whether or not a new one can be written.
    removeFile(savedLogFile);
    const MappedLog ring = map_log_buffer(module);
    if (!ring) return;
    publishFile(savedLogFile, "Event Log:\r\n\r\n" +
                                  replaceAll(sessionText(*ring, module, session), "\n", "\r\n"));
}

}  // namespace

int asp_eventLog(Request& request, const Arguments&) {
    writeDocumentHead(request, "Event Log");
    writeSessionScript(request);
    request.write("</head>\n<body>\n<h3>Event Log Configuration</h3>\n");

    const LogType& type = typeNamed(request.text("action"));
    const unsigned session = type.module == LOG_SYSTEM ? 0 : asp_multiSession(request, "ms");
    const bool enabled = pRomeCfgParam->logCfgParam[session].module & type.module;
    writeSettings(request, type, session, enabled);
    if (enabled) writeLog(request, type, session);
    return 0;
}

void asp_setEventLog(Request& request) {
    const unsigned session = postedSession(request);
    const auto posted = request.number("moduleId", {0, INT32_MAX});
    const uint32_t module = posted ? static_cast<uint32_t>(*posted) : UINT32_MAX;
    const auto* type = std::ranges::find(logTypes, module, &LogType::module);
    if (type == std::end(logTypes)) return request.fail(Status::BadRequest, "There is no such log");

    const std::string_view action = request.text("smt");
    if (action == "Save") {
        saveLog(type->module, session);
        return request.redirect(savedLogPath.substr(1));
    }
    if (action == "Apply") {
        switchLog(type->module, session, request.number("enable") == 1);
        if (!isSaved(TabId::Log)) {
            const bool on = (pRomeCfgParam->logCfgParam[session].module & type->module) != 0;
            (on ? enable_log : disable_log)(session, type->module);
            return reportFailedSave(request);
        }
    } else if (const MappedLog ring = map_log_buffer(module)) {
        ring->clear();
    }
    request.redirect(format("eventlog.asp?action=%s&ms=%u", type->action, session));
}

bool savedLogHandler(Request& request) {
    if (request.wire.path != savedLogPath) return false;
    sendFile(request, savedLogFile);
    return true;
}

}  // namespace qm7::reference
