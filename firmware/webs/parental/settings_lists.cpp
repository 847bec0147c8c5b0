// The lists of the parental settings pages: schedules, accounts, statistics and PCs.
#include <vector>

#include "base/encode.h"
#include "base/strings.h"
#include "bvss/bvURLFilterStatistic.h"
#include "bvss/bvdpMsgComposer.h"
#include "libbvClientInfo/bvClientInfo.h"
#include "webs/model/web_model.h"
#include "webs/parental/settings_page.h"
#include "webs/parental/settings_rows.h"

namespace qm7 {
namespace {

constexpr const char* week_str[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* rating_str[] = {"General",         "PG13",  "Young Male", "Young Female",
                                      "No Restrictions", "Custom"};
constexpr char notKnown[] = "n/a";

const char* nameAt(std::span<const char* const> names, size_t index) {
    return index < names.size() ? names[index] : notKnown;
}

template <typename Row>
const Row* rowAt(std::span<const Row> rows, int index) {
    return index >= 0 && index < std::ssize(rows) ? &rows[index] : nullptr;
}

const char* rowStart(bool shaded) {
    return shaded ? "<tr bgcolor=\"#DDEFFE\">" : "<tr>";
}

std::string cells(std::initializer_list<std::string_view> markup) {
    std::string row;
    for (std::string_view cell : markup) row += concat("<td>", cell, "</td>");
    return row;
}

// ---- Schedules ----

// On the pages' clock the hours run from 0 to 11: noon is 00:00 PM.
struct ClockTime {
    explicit ClockTime(int minuteOfDay)
        : pm(minuteOfDay / 60 >= 12),
          hour(minuteOfDay / 60 - (pm ? 12 : 0)),
          minute(minuteOfDay % 60) {}

    std::string text() const { return format("%02d:%02d %s", hour, minute, pm ? "PM" : "AM"); }
    std::string numbers() const { return format("%d,%d,%d", hour, minute / minutesPerSlot, pm); }

    bool pm;
    int hour, minute;
};

const PcSchedule* scheduleAt(const VarEntry& row, int index) {
    return rowAt(schedulesOf(row.min != 0 ? bvssPage.userTmp.user_control : bvssPage.general),
                 index);
}

// ---- Accounts ----

std::string accountButton(const char* label, const char* script, int row) {
    return format(R"html(<input type="button" value="%s" onclick="%s(%d)">)html", label, script,
                  row);
}

// ---- Statistics ----

// The pages spell two of the names better than the agents' reports do.
std::string_view catagory_name_str(size_t category) {
    constexpr size_t military = 21, politics = 22;
    if (category == military) return "Military";
    return category == politics ? "Political/Activist Groups" : UrlFilterCategoryList[category];
}

constexpr int shownCategories[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 25};

CategoryCount shownCount(int category) {
    UrlFilterStatistic statistic{};
    bvGetURLStatisticCount(statistic);
    const int chosen = bvssPage.show_which_user_status;
    if (chosen == statisticsWithoutAccount) return statistic.withoutAccount[category];

    const bool all = chosen == statisticsOfAllAccounts;
    const int rows = all ? accountsOf(cfg.bvss).size() : cfg.bvss.pc_user.size();
    CategoryCount sum{};
    for (int row = 0; row < rows; ++row) {
        if (!all && row != chosen) continue;
        const CategoryCount& count = statistic.accounts[accountOfRow(row)][category];
        sum.visits += count.visits;
        sum.blocked += count.blocked;
    }
    return sum;
}

// ---- PCs ----

std::string versionCell(const std::string& version, bool outdated) {
    return outdated ? version + " <em><font color=#FF0000>(Needs updating)</font></em>" : version;
}

std::string programCell(uint32_t version, uint32_t newest) {
    return versionCell(
        format("%u.%u.%02u", version / 100000, version % 100000 / 100, version % 100),
        version < newest);
}

std::string patternCell(uint32_t version, uint32_t newest) {
    return versionCell(format("%X.%03X", version >> 16, (version & 0xFFFF) >> 4), version < newest);
}

std::string productCells(const ClientAV& av, const UPInfo& newest) {
    if (av.status != AvStatus::OutdatedAv && av.status != AvStatus::CurrentAv) {
        return cells({notKnown, notKnown, notKnown});
    }
    return cells({"Internet Security Suite", programCell(av.programVersion, newest.programVersion),
                  patternCell(av.patternVersion, newest.patternVersion)});
}

std::string_view updateState(AvStatus status, const UPInfo& newest) {
    if (newest.programVersion == 0 || newest.patternVersion == 0) return "Updates version unknown";
    if (status == AvStatus::OutdatedAv) return "<strong>Needs update</strong>";
    return status == AvStatus::CurrentAv ? "Up to date" : "Potential threat";
}

std::vector<std::string> clientRows() {
    std::vector<std::string> rows;
    const UPInfo newest = bvup_GetNewestUPInfo();
    for (const ClientInfo& client : bvci_GetClientsFrom()) {
        const ClientIdentity& pc = client.identity;
        if (pc.ip.isZero()) continue;  // Known only from the saved exceptions.
        const std::string name = pc.hostName.empty() ? notKnown : htmlEscape(pc.hostName);
        rows.push_back(concat("<tr>", cells({std::to_string(rows.size() + 1), pc.ip.str(), name}),
                              productCells(client.av, newest),
                              cells({updateState(client.av.status, newest)})));
    }
    return rows;
}

}  // namespace

std::string BvssTime2Str(const PcSchedule& schedule) {
    return concat(nameAt(week_str, schedule.pc_start_day), "(",
                  ClockTime(schedule.pc_start_time).text(), "-",
                  ClockTime(schedule.pc_end_time).text(), ")");
}

std::optional<std::string> bvss_schedule_list(const VarEntry& row, int index) {
    const PcSchedule* schedule = scheduleAt(row, index);
    if (!schedule) return std::nullopt;
    return format("schedule_list[%d] = \"%s,%s,%d\";\r\n", index,
                  ClockTime(schedule->pc_start_time).numbers().c_str(),
                  ClockTime(schedule->pc_end_time).numbers().c_str(),
                  schedule->pc_start_day.value());
}

std::optional<std::string> bvss_schedule_option_list(const VarEntry& row, int index) {
    const PcSchedule* schedule = scheduleAt(row, index);
    if (!schedule) return std::nullopt;
    return concat("<option>", BvssTime2Str(*schedule), "</option>");
}

std::optional<std::string> bvss_user_data_list(const VarEntry&, int index) {
    const PcUser* account = rowAt(accountsOf(cfg.bvss), index);
    if (!account) return std::nullopt;
    return concat(rowStart(index % 2 == 0),
                  cells({"&nbsp;", htmlEscape(account->user_name),
                         nameAt(rating_str, account->user_control.general_control),
                         account->status != 0 ? "Enable" : "Disable", "&nbsp;",
                         accountButton("Change", "edit_user_info", index),
                         accountButton("Remove", "del_user_info", index)}),
                  "</tr>");
}

std::optional<std::string> bvss_user_option_list(const VarEntry&, int index) {
    const PcUser* account = rowAt(accountsOf(cfg.bvss), index);
    if (!account) return std::nullopt;
    return format("<option value=\"%d\"%s>%s</option>", index,
                  index == bvssPage.show_which_user_status ? " selected" : "",
                  htmlEscape(account->user_name).c_str());
}

std::optional<std::string> bvss_statistic_data_list(const VarEntry&, int index) {
    const int* category = rowAt<int>(shownCategories, index);
    if (!category) return std::nullopt;
    const CategoryCount count = shownCount(*category);
    return concat(
        rowStart(index % 2 != 0), cells({catagory_name_str(*category)}),
        format(R"(<td align="right">&nbsp;</td><td align="right">%d/%d</td></tr>)",
               static_cast<int>(count.blocked), static_cast<int>(count.visits - count.blocked)));
}

std::optional<std::string> bvss_client_data_list(const VarEntry&, int index) {
    // Taken once for a listing, since PCs come and go while it is written.
    static std::vector<std::string> rows;
    if (cfg.bvss.bvss_enable == 0 && cfg.bvss.pc_enable == 0) return std::nullopt;
    if (index == 0) rows = clientRows();
    if (const std::string* row = rowAt<std::string>(rows, index)) return *row;
    rows.clear();
    return std::nullopt;
}

}  // namespace qm7
