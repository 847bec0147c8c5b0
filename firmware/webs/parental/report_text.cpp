#include "webs/parental/report_text.h"

#include <algorithm>
#include <cstdio>

#include "base/strings.h"
#include "bvss/bvURLFilter.h"
#include "bvss/bvURLFilterStatistic.h"
#include "libbvClientInfo/bvClientInfo.h"
#include "libbvClientInfo/bvIPMAC.h"

namespace qm7 {
namespace {

constexpr size_t reportedCategories = unusedCategory;

class Report {
public:
    void blankLine() { text_ += "\r\n"; }
    void section(std::string_view name) { text_ += concat("[", name, "]\r\n"); }

    // The PCs choose most of these texts; a line end in one would start a line of their making.
    void line(std::string_view key, std::string_view value) {
        text_ += concat(key, "=");
        std::ranges::replace_copy_if(value, std::back_inserter(text_), isControl, ' ');
        blankLine();
    }
    void line(std::string_view key, int64_t number) { line(key, std::to_string(number)); }

    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// ---- The filter ----

// The session as the filter would judge it now, in the mode that it runs in: an account only while
// the filter applies its policy, an override only while it frees the PC. One whose time is up
// shows as ended, though its record keeps it until the PC next browses.
void dumpSession(Ipv4 caller, const UrlFilterConfig& config, Report& out) {
    const auto mac = LanClient(caller).mac();
    if (!mac) {
        std::printf("ARP table lookup fail for client %s\n", caller.str().c_str());
    } else if (ClientInfo client; bvci_GetClient(*mac, client) != 0) {
        std::puts("No Such client in client table");
    } else {
        const ClientParental& session = client.parental;
        const uint32_t now = bvci_Now();
        const bool applied = appliesAccountOf(session, config, now);
        const bool overridden = session.overrideHoldsAt(now, config.filterMode());
        out.line("CurrentUser", applied ? session.userName.view() : "");
        out.line("SuperUser", overridden ? session.superuserOverride.value() : 0);
    }
}

void dumpCounts(std::string_view sectionPrefix, const CategoryCounts& counts, Report& out) {
    for (size_t category = 0; category < reportedCategories; ++category) {
        out.section(concat(sectionPrefix, std::to_string(category)));
        out.line("CategoryName", UrlFilterCategoryList[category]);
        out.line("AccessTimes", static_cast<int32_t>(counts[category].visits));
        out.line("BlockTimes", static_cast<int32_t>(counts[category].blocked));
    }
}

void dumpAccount(int index, const UrlFilterUser& account, const CategoryCounts& counts,
                 Report& out) {
    const std::string section = format("FILTER_USER_%d", index);
    out.section(section);
    out.line("Username", account.name);
    out.line("Status", account.status);
    if (account.name.empty() || account.status == 0) return;
    out.line("NoRestriction", account.policy.blocksAnything() ? 0 : 1);
    out.blankLine();
    dumpCounts(section + "_CAT_", counts, out);
}

void dumpFilter(Ipv4 caller, Report& out) {
    // What cannot be read shows as zeros.
    UrlFilterConfig config{};
    UrlFilterStatistic statistic{};
    CopyUrlConfToLocal(config);
    bvGetURLStatisticCount(statistic);

    out.section("URL_FILTER_STATISTIC");
    out.line("CategoryCount", reportedCategories);
    out.line("StartCountSince", static_cast<uint32_t>(statistic.resetTime));
    out.line("PerUser", config.DefaultPeruserSetting);
    dumpSession(caller, config, out);
    out.blankLine();
    if (config.DefaultPeruserSetting == 0) {
        dumpCounts("URL_FILTER_STATISTIC_CATEGORY_", statistic.withoutAccount, out);
    } else {
        for (int index = 0; index < accountCount; ++index) {
            dumpAccount(index, config.accounts[index], statistic.accounts[index], out);
        }
    }
    out.blankLine();
}

// ---- The PCs ----

void DumpOneMAC(const Mac& mac, Report& out) {
    out.line("MAC", MacToStr(mac));
}

// The findings "identifier:name;" up to the first empty one. Gives their number.
int DumpOneVA(std::string_view list, std::string_view key, Report& out) {
    int count = 0;
    for (std::string_view item : split(list, ';')) {
        if (item.empty()) break;
        const std::string number = std::to_string(count++);
        if (const size_t colon = item.rfind(':'); colon != item.npos && colon > 0) {
            out.line(concat(key, "_id_", number), item.substr(0, colon));
            item.remove_prefix(colon + 1);
        }
        out.line(concat(key, "_n_", number), item);
    }
    return count;
}

void DumpClientVA(const ClientVA& scan, Report& out) {
    // In the order of the lists, which is not that of the fields. The last list has no counter.
    const uint32_t counters[] = {scan.msPatchCount, scan.trojanCount, scan.spywareCount,
                                 scan.netShareCount, scan.avSoftCount};
    for (size_t i = 0; i < MsgVA.size(); ++i) {
        const int count = DumpOneVA(scan.lists[i], MsgVA[i], out);
        out.line(concat(MsgVA[i], "_c"), count);
        if (i < std::size(counters)) out.line(concat(MsgVA[i], "_rc"), counters[i]);
    }
    out.line("ScanDate", scan.scanDate);
}

void dumpClients(Report& out) {
    int count = 0;
    for (const ClientInfo& client : bvci_GetClientsFrom()) {
        out.blankLine();
        out.section(format("Client_Report_%d", count++));
        out.line("IP", client.identity.ip.str());
        out.line("HostName", client.identity.hostName);
        out.line("ISEXPREPORT", client.exp.report);
        DumpOneMAC(client.identity.mac, out);
        DumpClientVA(client.va, out);
    }
    out.blankLine();
    out.section("Network Report");
    out.line("ClientCount", count);
}

}  // namespace

std::string routerReport(Ipv4 caller) {
    constexpr std::string_view margin = "\r\n\r\n";
    Report report;
    dumpFilter(caller, report);
    dumpClients(report);
    return concat(margin, report.take(), margin);
}

}  // namespace qm7
