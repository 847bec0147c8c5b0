// The log viewer: one log at a time, twenty lines to a page.
#include "base/encode.h"
#include "base/strings.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/log_ring.h"
#include "webs/pages/reply.h"
#include "webs/pages/status/status.h"

namespace qm7 {
namespace {

constexpr int linesPerPage = 20;

int8_t current_page = 1;
int8_t which_log_type = 0;

// Read once for each showing, by get_last_page, so that the page count and the rows agree.
struct Reading {
    const char* notice = nullptr;  // Stands in for the lines of a log that cannot be read.
    std::vector<std::string> lines;

    int pages() const { return (static_cast<int>(lines.size()) + linesPerPage - 1) / linesPerPage; }
} reading;

LogModule moduleOf(int logType) {
    switch (logType) {
        case 1: return LOG_ACL;
        case 2: return LOG_URL_FILTER;
        case 3: return LOG_NEW_CONNECTION;
        default: return LOG_SYSTEM;
    }
}

Reading readLog(LogModule module) {
    if (!(cfg.log_module & module)) return {.notice = "This Log message is disabled."};
    const MappedLog ring = map_log_buffer(module);
    if (!ring) return {.notice = "No Message."};
    return {.lines = logLines(*ring, module)};
}

std::string get_last_page(const VarEntry&) {
    reading = readLog(moduleOf(which_log_type));
    return std::to_string(reading.pages());
}

std::string show_page_num(const VarEntry&) {
    return format("%d/%d", reading.pages() == 0 ? 0 : current_page, reading.pages());
}

std::string logRow(std::string_view text) {
    return concat("<tr><td colspan=2><font face=Arial size=2 color=#000000>", htmlEscape(text),
                  "</font></td></tr>");
}

std::optional<std::string> show_log_list(const VarEntry&, int index) {
    if (reading.notice && index == 0) return logRow(reading.notice);
    const int line = (current_page - 1) * linesPerPage + index;
    if (index >= linesPerPage || line < 0 || line >= std::ssize(reading.lines)) return std::nullopt;
    return logRow(reading.lines[line]);
}

std::string disable_log_type(const VarEntry& row) {
    return cfg.log_module & row.min ? "1" : "0";
}

// The last marker of the page: whoever comes next without a post starts at the beginning.
std::string restore_log_page(const VarEntry&) {
    current_page = 1;
    reading = {};
    return {};
}

constexpr auto rows = withCommonRows(
    row::s8("get_current_page", current_page), row::value("last_page", get_last_page),
    row::value("which_type1", disable_log_type, 0, LOG_SYSTEM),
    row::value("which_type2", disable_log_type, 0, LOG_ACL),
    row::value("which_type3", disable_log_type, 0, LOG_URL_FILTER),
    row::value("which_type4", disable_log_type, 0, LOG_NEW_CONNECTION),
    row::s8("current_page", current_page, VF_SAVE), row::s8("log_type", which_log_type, VF_SAVE),
    row::value("pageNum", show_page_num, VF_RAW), row::list("log_list", show_log_list, VF_RAW),
    row::value("restore_current_page", restore_log_page));

void turnPage(const WebVar& request) {
    const int8_t shownBefore = which_log_type;
    AutoSave(request);
    if (which_log_type != shownBefore) current_page = 1;
}

}  // namespace

constinit const VarTable st_log_html_vars = rows;

void resetLogViewer() {
    current_page = 1;
    which_log_type = 0;
}

// Open to the user account.
void st_log_post(WebVar& request) {
    if (changeLanguage(request)) return;
    if (get_key_value(request, "clear") < 0) {
        turnPage(request);
    } else if (const auto type = request.postedNumber("log_type", {0, 3}); !type) {
        return sendMessage(request, Msg::InvalidChoice);
    } else if (const MappedLog ring = map_log_buffer(moduleOf(*type))) {
        ring->clear();
    }
    SendReloadHtml(request, "st_log.html");
}

}  // namespace qm7
