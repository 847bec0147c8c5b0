// The MAC-filter page: a list of PCs that alone may use the network, or that may not.
#include "base/encode.h"
#include "base/strings.h"
#include "rtl8651/rtl8651.h"
#include "webs/pages/advanced/advanced.h"
#include "webs/pages/advanced/rule_table.h"
#include "webs/pages/markup.h"
#include "webs/pages/setup/setup.h"

namespace qm7 {
namespace {

using Entry = MacfilterCfgParam;

enum Mode { Off, AllowListed, DenyListed };

constexpr RuleTable<Entry> entries{cfg.mac, cfg.mac_num};
Entry macTmp;

Mode currentMode() {
    if (!cfg.mac_filter) return Off;
    return cfg.mac[0].allow ? AllowListed : DenyListed;
}

std::string show_mac_filter(const VarEntry&) {
    return std::to_string(currentMode());
}

std::optional<std::string> mac_data_list(const VarEntry&, int index) {
    const Entry* entry = entries.at(index);
    if (!entry) return std::nullopt;
    return format("rDat[%d] = \"%s,%s\";\r\n", index, scriptRowField(entry->name).c_str(),
                  entry->mac.str().c_str());
}

std::optional<std::string> mac_list(const VarEntry&, int index) {
    const Entry* entry = entries.at(index);
    if (!entry) return std::nullopt;
    const std::string name = entryName(*entry);
    return concat(R"(<tr><td><font size="2" color="#000000" face="Arial">)",
                  htmlEscape(entry->name),
                  R"(</font></td><td><font face="Arial" color="#000000" size="2">)",
                  entry->mac.str(), "</font></td><td>", show_edit_icon(index, name), " ",
                  show_del_icon(index, name), "</td></tr>\r\n");
}

constexpr auto rows =
    joinRows(withRuleRows(row::list("mac_data_list", mac_data_list, VF_RAW),
                          row::list("mac_list", mac_list, VF_RAW),
                          row::list("dhcp_data_list", dynamic_dhcp_data, VF_RAW),
                          row::list("dhcp_client_list", dhcp_client_list, VF_RAW),
                          row::constant("filters", "1"), row::value("macFilter", show_mac_filter),
                          row::text("name", macTmp.name, VF_ENTRY), row::input("dhcp")),
             row::macBytes(macTmp.mac, VF_ENTRY));

bool isOwnAddress(const Mac& mac) {
    Mac own{};
    return rtl8651_getIntfMac(lanInterface, own) == 0 && own == mac;
}

std::optional<Entry> readEntry(const WebVar& request, const Entry* replaced) {
    const Entry entry = takePosted(request, macTmp);
    if (entry.mac.isZero()) return refuseRule(Msg::InvalidMac);
    if (isOwnAddress(entry.mac)) return refuseRule(Msg::OwnMacRefused);
    for (const Entry& other : entries.rules()) {
        if (&other != replaced && other.mac == entry.mac) {
            return refuseRule(Msg::DuplicateMac, {other.name});
        }
    }
    return entry;
}

// With an empty list the filter is off: allowing nobody would lock the owner out.
bool installFilter(Mode mode) {
    cfg.mac_filter = mode != Off && entries.count > 0;
    if (mode != Off) {
        for (Entry& entry : entries.rules()) entry.allow = mode == AllowListed;
    }
    entries.copyTo(pRomeCfgParam->macfilterCfgParam[0]);
    pRomeCfgParam->macfilterCfgParam[1] = {};
    pRomeCfgParam->natCfgParam.mac_filter = cfg.mac_filter;
    return installAccessRules();
}

bool setsOnlyTheMode(const WebVar& request) {
    // A row number that is none goes on to editRules, which refuses it.
    return request.postedNumber("delrow", listRowBounds, -1) == -1 &&
           request.postedText("name").empty();
}

}  // namespace

constinit const VarTable adv_filters_mac_html_vars = rows;

void adv_filters_mac_post(WebVar& request) {
    if (refusedOrLanguageChanged(request)) return;
    const auto posted = request.postedNumber("macFilter", {Off, DenyListed}, currentMode());
    if (!posted) return sendMessage(request, Msg::InvalidChoice);
    const auto mode = static_cast<Mode>(*posted);
    if (setsOnlyTheMode(request)) {
        // Allowing only the listed PCs while none is listed would let nobody in: say so rather
        // than store a filter that stays off.
        if (mode == AllowListed && entries.count == 0) {
            return sendMessage(request, Msg::AllowModeNeedsMac);
        }
        return saveRules(request, {.inForce = installFilter(mode)});
    }

    const auto edit = editRules(request, entries, readEntry);
    if (!edit) return sendBack(request);
    RuleOutcome outcome{.inForce = installFilter(mode)};
    if (entries.count == 0) outcome.consequence = Msg::MacFilterDisabled;
    saveRules(request, outcome.of(*edit, Msg::NamedEntryDeleted));
}

}  // namespace qm7
