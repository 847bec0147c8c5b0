#include "board/qos.h"

#include <algorithm>

#include "board/record_check.h"
#include "rtl8651/rtl8651.h"

namespace qm7 {
namespace {

constexpr uint32_t policyTcp = 2, policyUdp = 3;
constexpr size_t tcpOnlyPolicyRows = 5;
constexpr uint32_t switchPorts = 6;
constexpr uint8_t incoming = 1, outgoing = 0;

constexpr uint32_t firstRateGroup = 1000;
constexpr unsigned lanRateEntries = 8;
constexpr uint64_t kilo = 1000, mega = 1000 * kilo;
constexpr RuleKind flowKinds[] = {RuleKind::Tcp, RuleKind::Udp, RuleKind::Ip};  // By protoType.

uint32_t clamped(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}

uint32_t bytesPerSecond(uint32_t rate, uint8_t unit) {
    return clamped(rate * (unit == 0 ? kilo : mega) / 8);
}

// A port counts at either end of a connection, on either side of the router.
void prioritise(uint32_t protocol, const QosCfgParam::PolicyBased& policy) {
    qosPolicyRule first{}, second{};
    first.protocol = second.protocol = protocol;
    first.firstRange = second.secondRange = {policy.portNumber, policy.portNumber};
    const auto high = static_cast<uint8_t>(policy.isHigh);
    rtl8651_addPolicyBasedQoS(wanInterface, first, high);
    rtl8651_addPolicyBasedQoS(wanInterface, second, high);
    rtl8651_addPolicyBasedQoS(lanInterface, second, high);
    rtl8651_addPolicyBasedQoS(lanInterface, first, high);
}

void applyPolicies(std::span<const QosCfgParam> rows) {
    if (!(rows[0].qosType & qosSwitchedOn)) return;
    for (size_t row = 0; row < rows.size(); ++row) {
        const QosCfgParam::PolicyBased& policy = rows[row].un.policy_based;
        if (policy.portNumber == 0) continue;
        prioritise(policyTcp, policy);
        if (row >= tcpOnlyPolicyRows) prioritise(policyUdp, policy);
    }
}

// The last switch port has no row, and is always left unlimited.
void applyPortSettings(std::span<const QosCfgParam> rows) {
    QosCfgParam::PortBased unlimited{};
    unlimited.enableFlowCtrl = 1;
    const size_t rowsInForce = rows[0].qosType & qosSwitchedOn ? rows.size() : 0;
    for (uint32_t port = 0; port < switchPorts; ++port) {
        const auto& settings = port < rowsInForce ? rows[port].un.port_based : unlimited;
        rtl8651_setFlowControl(port, settings.enableFlowCtrl);
        rtl8651_setPortPriorityQueue(port, settings.isHigh);
        rtl8651_setEthernetPortBandwidthControl(port, incoming, settings.inRL);
        rtl8651_setEthernetPortBandwidthControl(port, outgoing, settings.outRL);
    }
}

// `entry` is a rate limit or a ratio; its address and ports describe one end of the flow.
template <typename Entry>
aclRuleRecord flowOf(const Entry& entry, bool atSource, RuleAction action) {
    aclRuleRecord flow{};
    flow.set(entry.protoType < std::size(flowKinds) ? flowKinds[entry.protoType] : RuleKind::Ip,
             action);
    (atSource ? flow.ip.source : flow.ip.destination) = {entry.ip, entry.ipMask};
    const RulePorts ports{entry.e_port, entry.s_port};
    flow.setPorts(atSource ? ports : anyPort, atSource ? anyPort : ports);
    return flow;
}

}  // namespace

int qos_init() {
    const std::span<const QosCfgParam> rows = pRomeCfgParam->qosCfgParam;
    if (checkReadable(__func__, TabId::Qos, rows.data()) != 0) return 1;
    qos_addPolicies();
    applyPortSettings(rows.last(qosPortRows));
    return 0;
}

void qos_addPolicies() {
    applyPolicies(std::span(pRomeCfgParam->qosCfgParam).first(qosPolicyRows));
}

int rateLimit_init() {
    RateLimitCfgParam& limits = pRomeCfgParam->rateLimitCfgParam;
    if (checkReadable(__func__, TabId::RateLimit, &limits) != 0) return 1;
    for (unsigned index = 0; index < lanRateEntries; ++index) {
        RateLimitEntry& entry = limits.entry[index];
        if (entry.enable == 0) {
            entry = {};
            entry.ipMask = hostMask;
        } else if (limits.enable != 0) {
            asp_addRateLimitRule(entry, index);
        }
    }
    return 0;
}

int asp_addRateLimitRule(const RateLimitEntry& entry, unsigned index) {
    const uint32_t group = firstRateGroup + index;
    rtl8651_addRateLimitGroup(group, index < lanRateEntries ? lanInterface : wanInterface,
                              bytesPerSecond(entry.rate, entry.rateUnit),
                              bytesPerSecond(entry.maxRate, entry.maxRateUnit), entry.isByteCount);
    if (entry.protoType >= std::size(flowKinds)) return 1;

    const RuleAction excess = entry.isDropLog == 1 ? RuleAction::DropAndLog : RuleAction::Drop;
    rtl8651_addRateLimitRule(flowOf(entry, entry.isSrcIp == 1, excess), group);
    return 0;
}

int ratioQos_init() {
    if (checkReadable(__func__, TabId::RatioQos, &pRomeCfgParam->ratioQosCfgParam) != 0) return 1;
    rearrange_Ratio_Qos(false);
    return 0;
}

void rearrange_Ratio_Qos(bool disable) {
    rtl8651_setUpstreamBandwidth(wanInterface, 0);
    if (disable) return;

    const RatioQosCfgParam& ratios = pRomeCfgParam->ratioQosCfgParam;
    if (ratios.enable == 1) {
        const uint64_t unit = ratios.upInfo.maxRateUnit == 0 ? mega : kilo;
        rtl8651_setUpstreamBandwidth(wanInterface, clamped(ratios.upInfo.maxRate * unit));
    }
    for (const RatioQosEntry& entry : ratios.entry) {
        if (entry.enable == 0) continue;
        const auto add =
            entry.isHigh ? rtl8651_addFlowToUnlimitedQueue : rtl8651_addFlowToLimitedQueue;
        add(lanInterface, flowOf(entry, entry.isSrc == 1, RuleAction::Drop), entry.ratio);
    }
}

}  // namespace qm7
