// Sharing the uplink by percentages. In each of the two queues, the ratios of the flows and the
// remaining ratio make 100.
#include "base/strings.h"
#include "board/qos.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

constexpr uint8_t inMegabits = 0, inKilobits = 1;
constexpr uint32_t fastestInMegabits = 100, slowestInKilobits = 128;
constexpr const char* portProtocols[] = {"TCP", "UDP"};

RatioQosCfgParam& table() {
    return pRomeCfgParam->ratioQosCfgParam;
}

uint8_t& remainingRatio(bool guaranteed) {
    return guaranteed ? table().upInfo.remainingRatio_h : table().upInfo.remainingRatio_l;
}

const char* queueName(bool guaranteed) {
    return guaranteed ? "Guaranteed" : "Spare";
}

bool bothQueuesHaveRoom() {
    return remainingRatio(true) != 0 && remainingRatio(false) != 0;
}

RatioQosEntry* freeEntry() {
    const auto entry = std::ranges::find(table().entry, 0, &RatioQosEntry::enable);
    return entry == table().entry.end() ? nullptr : &*entry;
}

void writeFlow(Request& request, const RatioQosEntry& flow, unsigned index) {
    request.print("<tr bgColor=#ddeeff><td>%u</td><td>%s</td><td>%s</td><td>%s</td>", index + 1,
                  flow.isSrc ? "Src" : "Dst", flow.ip.str().c_str(), flow.ipMask.str().c_str());
    if (flow.protoType < std::size(portProtocols)) {
        request.print("<td>%s</td><td>%d</td><td>%d</td>", portProtocols[flow.protoType],
                      flow.s_port.value(), flow.e_port.value());
    } else {
        request.write("<td>IP</td><td></td><td></td>");
    }
    request.print(
        "<td>%s</td><td>%d</td><td><input type=\"checkbox\" name=\"disable_%u\" value=1></td></tr>",
        queueName(flow.isHigh), flow.ratio, index);
}

void showFlows(Request& request, std::string_view item, const std::string& form) {
    for (unsigned index = 0; index < table().entry.size(); ++index) {
        if (!table().entry[index].enable) continue;
        if (item == "list") {
            writeFlow(request, table().entry[index], index);
        } else {
            request.print("%s.disable_%u.disabled = %s\n", form.c_str(), index,
                          item == "list_disab" ? "true" : "false");
        }
    }
}

// The items that comment a section of the page, or of its script, out while it is of no use.
void showCommentMarks(Request& request, std::string_view item, std::string_view section,
                      bool needed) {
    const bool inScript = item.starts_with("js_");
    if (inScript) item.remove_prefix(3);
    if (needed || !item.starts_with(section)) return;
    item.remove_prefix(section.size());
    if (item == "_s") request.write(inScript ? "/*\n" : "<!--\n");
    if (item == "_e") request.write(inScript ? "*/\n" : "-->\n");
}

void writeQueueChoice(Request& request, const std::string& onChange) {
    if (bothQueuesHaveRoom()) {
        request.print(
            "<select name=\"queue\" onchange=\"%s();\"><option value=1 selected>Guaranteed"
            "<option value=0>Spare</select>",
            onChange.c_str());
    } else if (remainingRatio(true) != 0 || remainingRatio(false) != 0) {
        request.write(queueName(remainingRatio(true) != 0));
    }
}

void release(RatioQosEntry& flow) {
    if (flow.enable) remainingRatio(flow.isHigh) += flow.ratio;
    flow.enable = 0;
}

// Keeps the order of the flows.
void closeGaps() {
    RatioQosEntry* next = table().entry.data();
    for (RatioQosEntry& flow : table().entry) {
        if (!flow.enable) continue;
        if (next != &flow) *next = std::exchange(flow, {});
        ++next;
    }
}

void deleteSelected(const Request& request) {
    for (unsigned index = 0; RatioQosEntry & flow : table().entry) {
        if (request.number(format("disable_%u", index++)) != 0) release(flow);
    }
    closeGaps();
}

void deleteAll() {
    for (RatioQosEntry& flow : table().entry) release(flow);
    table().entry = {};
}

bool storeRate(const Request& request) {
    RatioQosCfgParam::UpInfo& uplink = table().upInfo;
    if (!storeFields(request, {field::number("uprate", uplink.maxRate),
                               field::choice("uprateUnit", uplink.maxRateUnit)})) {
        return false;
    }
    if (uplink.maxRate == 0) {
        uplink.maxRate = fastestInMegabits;
        uplink.maxRateUnit = inMegabits;
    }
    if (uplink.maxRateUnit == inKilobits)
        Number(uplink.maxRate).limit(slowestInKilobits, UINT32_MAX);
    if (uplink.maxRateUnit == inMegabits) Number(uplink.maxRate).limit(0, fastestInMegabits);
    return true;
}

// False when a value does not fit its field.
bool addFlow(const Request& request) {
    uint8_t ratio = 0;
    if (!storeFields(request, {field::number("ratio", ratio)})) return false;
    const bool guaranteed = bothQueuesHaveRoom()
                                ? static_cast<uint8_t>(request.number("queue")) != 0
                                : remainingRatio(true) != 0;
    RatioQosEntry* flow = freeEntry();
    if (!flow || ratio == 0 || ratio > remainingRatio(guaranteed)) return true;

    if (!storeFields(
            request,
            {field::octets("ip", flow->ip, 0), field::octets("mask", flow->ipMask, 0),
             field::number("isSrc", flow->isSrc), field::number("protoType", flow->protoType),
             field::number("s_port", flow->s_port), field::number("e_port", flow->e_port)})) {
        return false;
    }
    flow->isHigh = guaranteed;
    flow->ratio = ratio;
    flow->enable = 1;
    remainingRatio(guaranteed) -= ratio;
    closeGaps();
    return true;
}

}  // namespace

int asp_ratio_qos(Request& request, const Arguments& arguments) {
    const std::string_view item = arguments.item();
    const std::string name(arguments[1]);
    const bool named = arguments.given.size() > 1;
    const bool switchesBoxes = item == "list_disab" || item == "list_enab";
    if (switchesBoxes && !named) return 1;

    RatioQosCfgParam::UpInfo& uplink = table().upInfo;
    showItem(request, item,
             {field::number("upRate", uplink.maxRate),
              field::number("get_ratio_high", uplink.remainingRatio_h),
              field::number("get_ratio_low", uplink.remainingRatio_l)});
    if (item == "enable" && table().enable) request.write(" checked ");
    if (item == "upRateM" && uplink.maxRateUnit == inMegabits) request.write(" selected ");
    if (item == "upRateK" && uplink.maxRateUnit == inKilobits) request.write(" selected ");
    if (item == "list" || switchesBoxes) showFlows(request, item, name);
    if (item == "queue_select" && named) writeQueueChoice(request, name);
    showCommentMarks(request, item, "check_new_add",
                     freeEntry() && (remainingRatio(true) != 0 || remainingRatio(false) != 0));
    showCommentMarks(request, item, "check_queue", freeEntry() && bothQueuesHaveRoom());
    return 0;
}

void asp_setRatio_qos(Request& request) {
    const auto wasEnabled = table().enable;
    if (!storeFields(request, {field::flag("enable", table().enable)})) {
        return refuseValue(request);
    }
    if (request.text("deleteSelected") == "Delete Selected") {
        deleteSelected(request);
    } else if (request.text("deleteAll") == "Delete All") {
        deleteAll();
    } else if (request.text("update") == "Apply") {
        if (!storeRate(request)) {
            table().enable = wasEnabled;
            return refuseValue(request);
        }
    } else if (table().enable && !addFlow(request)) {
        table().enable = wasEnabled;
        return refuseValue(request);
    }
    const auto putInForce = [] { rearrange_Ratio_Qos(table().enable == 0); };
    putInForce();
    saveAndRedirect(request, TabId::RatioQos, "ratio_qos.asp", putInForce);
}

}  // namespace qm7::reference
