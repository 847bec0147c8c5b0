#include "rtl8651/rtl8651.h"

namespace qm7 {

using namespace rtl8651;

int rtl8651_checkEthernetPortStatus(uint32_t port, PortStatus& status) {
    uintptr_t slots[3] = {port};
    const int result = send(wanInterface, Shape::B, Command::CheckEthernetPortStatus, slots);
    status = {.link = (slots[1] & 4) != 0,
              .is100Mbit = (slots[1] & 2) != 0,
              .fullDuplex = (slots[1] & 1) != 0,
              .diagnosis = static_cast<uint32_t>(slots[2])};
    return result;
}

int rtl8651_getIntfCounters(uint32_t counter, IntfCounters& counters) {
    uintptr_t slots[7] = {counter};
    const int result = send(wanInterface, Shape::B, Command::GetIntfCounters, slots);
    const auto slot = [&](size_t i) { return static_cast<uint32_t>(slots[i]); };
    counters = {slot(1), slot(2), slot(3), slot(4), slot(5), slot(6)};
    return result;
}

int rtl8651_getLoaderVersion(LoaderVersion& version) {
    return issue<Shape::F>(Command::GetLoaderVersion, 0, 0, &version);
}

int rtl8651_multicastSetUpStream(std::string_view interface, uint32_t value) {
    std::array<char, 16> field{};
    if (interface.size() > field.size()) return -1;
    interface.copy(field.data(), field.size());
    return issue<Shape::A>(Command::MulticastSetUpStream, &field, value);
}

int rtl8651_setUpVlan(const char* interface, uint32_t vid, uint32_t portMask, const Mac& mac) {
    return issueOn<Shape::F>(interface, Command::SetUpVlan, vid, portMask, &mac);
}

int rtl8651_beginInterfaceSetup(const char* interface) {
    return issueOn<Shape::F>(interface, Command::BeginInterfaceSetup);
}

int rtl8651_setIntfAddress(const char* interface, Ipv4 address, Ipv4 mask) {
    return issueOn<Shape::F>(interface, Command::SetIntfAddress, address, mask);
}

int rtl8651_commitLanAddress(const char* interface) {
    return issueOn<Shape::F>(interface, Command::CommitLanAddress);
}

int rtl8651_setWanGateway(Ipv4 gateway, Ipv4 mask) {
    return issue<Shape::F>(Command::SetWanGateway, gateway, mask);
}

int rtl8651_getIntfMac(const char* interface, Mac& mac) {
    return issueOn<Shape::F>(interface, Command::GetIntfMac, &mac);
}

int rtl8651_commitWanAddress(Ipv4 address) {
    return issue<Shape::F>(Command::CommitWanAddress, address);
}

int rtl8651_beginAddressChange(const char* interface) {
    return issueOn<Shape::F>(interface, Command::BeginAddressChange, 1);
}

int rtl8651_registerSignalPid(int32_t pid) {
    return issue<Shape::F>(Command::RegisterSignalPid, pid);
}

int rtl8651_restartSystem() {
    return issue<Shape::F>(Command::RestartSystem);
}

int rtl8651_setsinglecolor5ledmode() {
    return issue<Shape::F>(Command::Setsinglecolor5ledmode);
}

int rtl8651_setTimeZone(int32_t secondsEastOfUtc) {
    return issue<Shape::F>(Command::SetTimeZone, secondsEastOfUtc);
}

int rtl8651a_enableLogging(uint32_t session, uint32_t module, int8_t on) {
    return issue<Shape::A>(Command::EnableLogging, session, module, on);
}

int rtl8651_cfgCounter(uint32_t counter, uint32_t portMask) {
    return issue<Shape::B>(Command::CfgCounter, counter, portMask);
}

int rtl8651_ResetCounter(uint32_t counter) {
    return issue<Shape::B>(Command::ResetCounter, counter);
}

int rtl8651a_flushAclRule(uint32_t session, const char* interface, int8_t direction) {
    return issueOn<Shape::B>(interface, Command::FlushAclRule, session, interface, direction);
}

int rtl8651a_setDefaultAcl(uint32_t session, const char* interface, RuleAction action) {
    return issueOn<Shape::B>(interface, Command::SetDefaultAcl, session, interface, action);
}

int rtl8651a_addAclRule(uint32_t session, const char* interface, int8_t direction,
                        const aclRuleRecord& rule) {
    return issueOn<Shape::B>(interface, Command::AddAclRule, session, interface, direction, &rule);
}

int rtl8651a_addAclRuleExt(uint32_t session, const char* interface, int8_t direction,
                           const aclRuleRecord& rule) {
    return issueOn<Shape::B>(interface, Command::AddAclRuleExt, session, interface, direction,
                             &rule);
}

int rtl8651a_delAclRuleExt(uint32_t session, const char* interface, int8_t direction,
                           const aclRuleRecord& rule) {
    return issueOn<Shape::B>(interface, Command::DelAclRuleExt, session, interface, direction,
                             &rule);
}

int rtl8651_enableMacAccessControl(int8_t on) {
    return issue<Shape::C>(Command::EnableMacAccessControl, on);
}

int rtl8651_setMacAccessControlDefaultPermit(int8_t permit) {
    return issue<Shape::C>(Command::SetMacAccessControlDefaultPermit, permit);
}

int rtl8651_flushMacAccessControl() {
    return issue<Shape::C>(Command::FlushMacAccessControl);
}

int rtl8651_addMacAccessControl(const Mac& mac, const Mac& second, int8_t permit) {
    return issue<Shape::B>(Command::AddMacAccessControl, &mac, &second, permit);
}

int rtl8651_addURLFilterRule(uint32_t session, const char* text, uint32_t length, Ipv4 firstClient,
                             Ipv4 lastClient) {
    return issue<Shape::B>(Command::AddURLFilterRule, session, text, &length,
                           byPointer(firstClient.value()), byPointer(lastClient.value()));
}

int rtl8651_delURLFilterRule(uint32_t session, const char* text, uint32_t length, Ipv4 firstClient,
                             Ipv4 lastClient) {
    return issue<Shape::B>(Command::DelURLFilterRule, session, text, &length,
                           byPointer(firstClient.value()), byPointer(lastClient.value()));
}

int rtl8651a_addNaptServerPortMapping(uint32_t session, uint8_t isTcp, Ipv4 wan, uint16_t wanPort,
                                      Ipv4 server, uint16_t serverPort) {
    return issue<Shape::B>(Command::AddNaptServerPortMapping, session, &isTcp,
                           byPointer(wan.value()), &wanPort, byPointer(server.value()),
                           &serverPort);
}

int rtl8651a_delNaptServerPortMapping(uint32_t session, uint8_t isTcp, Ipv4 wan, uint16_t wanPort,
                                      Ipv4 server, uint16_t serverPort) {
    return issue<Shape::B>(Command::DelNaptServerPortMapping, session, &isTcp,
                           byPointer(wan.value()), &wanPort, byPointer(server.value()),
                           &serverPort);
}

int rtl8651a_addNaptServerPortRange(uint32_t session, uint8_t isTcp, Ipv4 wan, uint16_t wanPort,
                                    Ipv4 server, uint16_t serverPort, uint16_t count) {
    return issue<Shape::B>(Command::AddNaptServerPortRange, session, &isTcp, byPointer(wan.value()),
                           &wanPort, byPointer(server.value()), &serverPort, &count);
}

int rtl8651a_delNaptServerPortRange(uint32_t session, uint8_t isTcp, Ipv4 wan, uint16_t wanPort,
                                    Ipv4 server, uint16_t serverPort, uint16_t count) {
    return issue<Shape::B>(Command::DelNaptServerPortRange, session, &isTcp, byPointer(wan.value()),
                           &wanPort, byPointer(server.value()), &serverPort, &count);
}

int rtl8651a_addDmzHost(uint32_t session, Ipv4 wan, Ipv4 host) {
    return issue<Shape::B>(Command::AddDmzHost, session, byPointer(wan.value()),
                           byPointer(host.value()));
}

int rtl8651a_delDmzHost(uint32_t session, Ipv4 wan) {
    return issue<Shape::B>(Command::DelDmzHost, session, byPointer(wan.value()));
}

int rtl8651a_setAlgStatus(uint32_t session, uint32_t algList, const AlgServers& servers) {
    return issue<Shape::A>(Command::SetAlgStatus, &session, &algList, &servers);
}

int rtl8651a_setUdpSizeThreshValue(uint32_t session, uint32_t bytes) {
    return issue<Shape::F>(Command::SetUdpSizeThreshValue, session, bytes);
}

int rtl8651a_setWanStatus(uint32_t session, uint32_t up) {
    return issue<Shape::F>(Command::SetWanStatus, session, up);
}

int rtl8651a_setDosStatus(uint32_t session, uint32_t items) {
    return issue<Shape::F>(Command::SetDosStatus, session, items);
}

int rtl8651a_setDosThreshold(uint32_t session, FloodKind kind, uint32_t threshold) {
    return issue<Shape::F>(Command::SetDosThreshold, session, kind, threshold);
}

int rtl8651a_setPerSrcDosThreshold(uint32_t session, FloodKind kind, uint32_t threshold) {
    return issue<Shape::F>(Command::SetPerSrcDosThreshold, session, kind, threshold);
}

int rtl8651_dosScanTrackingSetPara(uint32_t session, uint32_t parameter, uint32_t value) {
    return issue<Shape::A>(Command::DosScanTrackingSetPara, &session, &parameter, &value);
}

int rtl8651_addDosIgnoreType(uint32_t type) {
    return issue<Shape::A>(Command::AddDosIgnoreType, &type);
}

int rtl8651_delDosIgnoreType(uint32_t type) {
    return issue<Shape::A>(Command::DelDosIgnoreType, &type);
}

int rtl8651_dosProc_blockSip_enable(uint32_t session, uint32_t on) {
    return issue<Shape::F>(Command::DosProcBlockSipEnable, session, on);
}

int rtl8651_dosProc_blockSip_setPrisonTime(uint32_t seconds) {
    return issue<Shape::F>(Command::DosProcBlockSipSetPrisonTime, seconds);
}

int rtl8651_dosProc_blockSip_freeAll() {
    return issue<Shape::F>(Command::DosProcBlockSipFreeAll);
}

int rtl8651_addNetworkIntf(const char* interface) {
    return issue<Shape::A>(Command::AddNetworkIntf, interface);
}

int rtl8651_delNetworkIntf(const char* interface) {
    return issue<Shape::A>(Command::DelNetworkIntf, interface);
}

int rtl8651_specifyNetworkIntfLinkLayerType(const char* interface, LinkLayer type, uint16_t vid) {
    return issue<Shape::A>(Command::SpecifyNetworkIntfLinkLayerType, interface, type, vid);
}

int rtl8651_removeNetworkIntfLinkLayerType(const char* interface) {
    return issue<Shape::A>(Command::RemoveNetworkIntfLinkLayerType, interface);
}

int rtl8651_addExtNetworkInterface(const char* interface) {
    return issue<Shape::A>(Command::AddExtNetworkInterface, interface);
}

int rtl8651_delExtNetworkInterface(const char* interface) {
    return issue<Shape::A>(Command::DelExtNetworkInterface, interface);
}

int rtl8651_addIpIntf(const char* interface, Ipv4 address, Ipv4 mask) {
    return issue<Shape::A>(Command::AddIpIntf, interface, address, mask);
}

int rtl8651_delIpIntf(const char* interface, Ipv4 address, Ipv4 mask) {
    return issue<Shape::A>(Command::DelIpIntf, interface, address, mask);
}

int rtl8651_addIpUnnumbered(const char* wan, const char* lan, Ipv4 mask) {
    return issue<Shape::A>(Command::AddIpUnnumbered, wan, lan, mask);
}

int rtl8651_setLanSideExternalIpInterface(const char* interface, Ipv4 address, Ipv4 mask,
                                          int8_t on) {
    return issue<Shape::A>(Command::SetLanSideExternalIpInterface, interface, address, mask, on);
}

int rtl8651_enableNaptAutoAdd(int8_t on) {
    return issue<Shape::A>(Command::EnableNaptAutoAdd, on);
}

int rtl8651_addNaptMapping(Ipv4 wan) {
    return issue<Shape::A>(Command::AddNaptMapping, wan);
}

int rtl8651_delNaptMapping(Ipv4 wan) {
    return issue<Shape::A>(Command::DelNaptMapping, wan);
}

int rtl8651_addNaptMappingExt(Ipv4 wan) {
    return issue<Shape::D>(Command::AddNaptMappingExt, wan);
}

int rtl8651_setMtu(uint16_t mtu) {
    return issue<Shape::F>(Command::SetMtu, mtu);
}

int rtl8651_setNetMtu(const char* interface, uint16_t mtu) {
    return issue<Shape::F>(Command::SetNetMtu, interface, mtu);
}

int rtl8651_setPppoeMtu(uint32_t session, uint16_t mtu) {
    return issue<Shape::F>(Command::SetPppoeMtu, session, mtu);
}

int rtl8651_addPppoeSession(uint32_t session, uint16_t vid) {
    return issue<Shape::A>(Command::AddPppoeSession, session, vid);
}

int rtl8651_setPppoeSessionProperty(uint32_t session, uint16_t sessionId, const Mac& server,
                                    uint32_t wanPort) {
    return issue<Shape::A>(Command::SetPppoeSessionProperty, session, sessionId, &server, wanPort);
}

int rtl8651_resetPppoeSessionProperty(uint32_t session) {
    return issue<Shape::A>(Command::ResetPppoeSessionProperty, session);
}

int rtl8651_bindPppoeSession(Ipv4 address, uint32_t session) {
    return issue<Shape::A>(Command::BindPppoeSession, address, session);
}

int rtl8651_setPppoeDefaultDialSessionId(uint32_t session) {
    return issue<Shape::A>(Command::SetPppoeDefaultDialSessionId, session);
}

int rtl8651_setPppoeSessionHangUp(uint32_t session, uint32_t on, uint32_t idleSeconds) {
    return issue<Shape::F>(Command::SetPppoeSessionHangUp, session, on, idleSeconds);
}

int rtl8651_setSecondSessionHangUp(uint32_t session, uint32_t idleSeconds) {
    return issue<Shape::F>(Command::SetSecondSessionHangUp, session, idleSeconds);
}

int rtl8651_pppoeSessionDown(const pppoeSessionInfo& info, uint32_t session) {
    return issue<Shape::F>(Command::PppoeSessionDown, &info, session);
}

int rtl8651_pppoeSessionUp(const pppoeSessionInfo& info, uint32_t session, uint32_t wanPort) {
    return issue<Shape::F>(Command::PppoeSessionUp, &info, session, wanPort);
}

int rtl8651_addSession(TunnelType type, uint32_t number, const char* interface, uint16_t vid) {
    return issue<Shape::A>(Command::AddSession, &type, &number, interface, &vid);
}

int rtl8651_delSession(uint32_t number) {
    return issue<Shape::D>(Command::DelSession, number);
}

int rtl8651_bindSession(Ipv4 address, uint32_t number) {
    return issue<Shape::E>(Command::BindSession, address, number);
}

int rtl8651_setPptpProperty(uint32_t number, uint16_t ownId, uint16_t peerId, Ipv4 server) {
    return issue<Shape::A>(Command::SetPptpProperty, &number, &ownId, &peerId,
                           byPointer(server.value()));
}

int rtl8651_setL2tpProperty(uint32_t number, uint16_t ownId, uint16_t peerId, Ipv4 server) {
    return issue<Shape::A>(Command::SetL2tpProperty, &number, &ownId, &peerId,
                           byPointer(server.value()));
}

int rtl8651_resetPptpProperty(uint32_t number) {
    return issue<Shape::D>(Command::ResetPptpProperty, number);
}

int rtl8651_resetL2tpProperty(uint32_t number) {
    return issue<Shape::D>(Command::ResetL2tpProperty, number);
}

int rtl8651_addRoute(Ipv4 network, Ipv4 mask, const char* interface, Ipv4 nextHop) {
    return issue<Shape::A>(Command::AddRoute, network, mask, interface, nextHop);
}

int rtl8651_delRoute(Ipv4 network, Ipv4 mask) {
    return issue<Shape::A>(Command::DelRoute, network, mask);
}

int rtl8651_addPolicyRoute(const PolicyRoute& rule) {
    return issue<Shape::D>(Command::AddPolicyRoute, &rule);
}

int rtl8651_flushPolicyRoute(Ipv4 via) {
    return issue<Shape::D>(Command::FlushPolicyRoute, via);
}

int rtl8651_addDemandRoute(const DemandRoute& rule, uint32_t session) {
    return issue<Shape::E>(Command::AddDemandRoute, &rule, session);
}

int rtl8651_flushDemandRoute(uint32_t session) {
    return issue<Shape::D>(Command::FlushDemandRoute, session);
}

int rtl8651_addArp(Ipv4 address, const Mac& mac, const char* interface, uint32_t port) {
    return issue<Shape::B>(Command::AddArp, byPointer(address.value()), &mac, interface, &port);
}

int rtl8651_EnablIpMulticast(int8_t on) {
    return issue<Shape::C>(Command::EnablIpMulticast, on);
}

int rtl8651_multicastAddFilter(Ipv4 group, uint32_t value) {
    return issue<Shape::A>(Command::MulticastAddFilter, group, value);
}

int rtl8651_multicastDelFilter(Ipv4 group, uint32_t value) {
    return issue<Shape::A>(Command::MulticastDelFilter, group, value);
}

int rtl8651_WeakNaptCtrl(int8_t on) {
    return issue<Shape::C>(Command::WeakNaptCtrl, on);
}

int rtl8651_looseUdpCtrl(int8_t on) {
    return issue<Shape::C>(Command::LooseUdpCtrl, on);
}

int rtl8651_TcpNaptStaticPortMappingCtrl(int8_t on) {
    return issue<Shape::C>(Command::TcpNaptStaticPortMappingCtrl, on);
}

int rtl8651_UdpNaptStaticPortMappingCtrl(int8_t on) {
    return issue<Shape::C>(Command::UdpNaptStaticPortMappingCtrl, on);
}

int rtl8651_flushTriggerPortRules() {
    return issue<Shape::F>(Command::FlushTriggerPortRules);
}

int rtl8651_addTriggerPortRule(uint32_t session, uint8_t inType, uint16_t firstIn, uint16_t lastIn,
                               uint8_t outType, uint16_t firstOut, uint16_t lastOut,
                               uint32_t spare) {
    return issue<Shape::B>(Command::AddTriggerPortRule, &session, &inType, &firstIn, &lastIn,
                           &outType, &firstOut, &lastOut, &spare);
}

int rtl8651_flushProtoStackActions() {
    return issue<Shape::F>(Command::FlushProtoStackActions);
}

int rtl8651_addProtoStackActions(Ipv4 source, Ipv4 mask, uint8_t action, uint8_t flag,
                                 uint8_t protocol, uint16_t externalPort, uint16_t localPort) {
    return issue<Shape::A>(Command::AddProtoStackActions, byPointer(source.value()),
                           byPointer(mask.value()), &action, &flag, &protocol, &externalPort,
                           &localPort);
}

int rtl8651_addProtocolBasedNAT(uint8_t protocol, Ipv4 wan, Ipv4 host) {
    return issue<Shape::B>(Command::AddProtocolBasedNAT, protocol, wan, host);
}

int rtl8651_delProtocolBasedNAT(uint8_t protocol, Ipv4 wan, Ipv4 host) {
    return issue<Shape::B>(Command::DelProtocolBasedNAT, protocol, wan, host);
}

int rtl8651_flushPolicyBasedQoS() {
    return issue<Shape::F>(Command::FlushPolicyBasedQoS);
}

int rtl8651_addPolicyBasedQoS(const char* interface, const qosPolicyRule& rule, uint8_t high) {
    return issue<Shape::B>(Command::AddPolicyBasedQoS, interface, &rule, high);
}

int rtl8651_setFlowControl(uint32_t port, uint8_t on) {
    return issue<Shape::B>(Command::SetFlowControl, port, on);
}

int rtl8651_setPortPriorityQueue(uint32_t port, uint8_t high) {
    return issue<Shape::B>(Command::SetPortPriorityQueue, port, high);
}

int rtl8651_setEthernetPortBandwidthControl(uint32_t port, uint8_t incoming, uint32_t rateCode) {
    return issue<Shape::B>(Command::SetEthernetPortBandwidthControl, port, incoming, rateCode);
}

int rtl8651_addRateLimitGroup(uint32_t group, const char* interface, uint32_t rate,
                              uint32_t maxRate, uint32_t countsBytes) {
    return issue<Shape::B>(Command::AddRateLimitGroup, group, interface, rate, maxRate,
                           countsBytes);
}

int rtl8651_addRateLimitRule(const aclRuleRecord& rule, uint32_t group) {
    return issue<Shape::B>(Command::AddRateLimitRule, &rule, group);
}

int rtl8651_flushRateLimitGroup(const char* interface) {
    return issue<Shape::B>(Command::FlushRateLimitGroup, interface);
}

int rtl8651_setUpstreamBandwidth(const char* interface, uint32_t bitsPerSecond) {
    return issue<Shape::B>(Command::SetUpstreamBandwidth, interface, bitsPerSecond);
}

int rtl8651_addFlowToUnlimitedQueue(const char* interface, const aclRuleRecord& flow,
                                    uint32_t ratio) {
    return issue<Shape::B>(Command::AddFlowToUnlimitedQueue, interface, &flow, ratio, 0);
}

int rtl8651_addFlowToLimitedQueue(const char* interface, const aclRuleRecord& flow,
                                  uint32_t ratio) {
    return issue<Shape::B>(Command::AddFlowToLimitedQueue, interface, &flow, ratio, 0);
}

int rtl8651_registerRedirectOutboundNaptFlow(uint8_t protocol, Ipv4 source, uint16_t sourcePort,
                                             Ipv4 destination, uint16_t destinationPort,
                                             Ipv4 target, uint16_t targetPort) {
    return issue<Shape::B>(Command::RegisterRedirectOutboundNaptFlow, protocol, source, sourcePort,
                           destination, destinationPort, target, targetPort);
}

int rtl8651_unregisterRedirectOutboundNaptFlow(uint8_t protocol, Ipv4 source, uint16_t sourcePort,
                                               Ipv4 destination, uint16_t destinationPort,
                                               Ipv4 target, uint16_t targetPort) {
    return issue<Shape::B>(Command::UnregisterRedirectOutboundNaptFlow, protocol, source,
                           sourcePort, destination, destinationPort, target, targetPort);
}

int rtl8651_queryRedirectOutboundNaptFlow(uint8_t protocol, Ipv4 client, uint16_t clientPort,
                                          Ipv4& destination, Be16& destinationPort, Ipv4 target,
                                          uint16_t targetPort) {
    return issue<Shape::B>(Command::QueryRedirectOutboundNaptFlow, protocol, client, clientPort,
                           &destination, &destinationPort, target, targetPort);
}

}  // namespace qm7
