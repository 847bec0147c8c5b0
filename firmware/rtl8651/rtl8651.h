// One function for each command of the switch/NAT driver. Each returns 0 for success, the driver's
// own failure code, or switchRefused or switchNoSocket when the command never reached it.
#pragma once

#include "rtl8651/command.h"
#include "rtl8651/rules.h"

namespace qm7 {

enum class FloodKind : uint32_t { Syn = 1, Fin, Udp, Icmp };
enum class LinkLayer : uint32_t { Modem3G = 1, Pppoe = 2, Pptp = 5, L2tp = 6 };
enum class TunnelType : uint32_t { Pptp = 2, L2tp = 3 };
using AlgServers = std::array<Ipv4, 32>;

inline constexpr uint32_t wanCounter = 1;
inline constexpr uint32_t lanCounter = 2;

struct PortStatus {
    bool link, is100Mbit, fullDuplex;
    uint32_t diagnosis;  // Bits 0 to 8: half metres to a cable fault; 0x200 open; 0x400 short.
};

struct IntfCounters {
    uint32_t rxBytes, rxPackets, txBytes, txPackets, errors, dropped;
};

struct LoaderVersion {
    uint8_t unused, major, minor, revision;
};

// Commands that answer with data.

int rtl8651_checkEthernetPortStatus(uint32_t port, PortStatus& status);
int rtl8651_getIntfCounters(uint32_t counter, IntfCounters& counters);
int rtl8651_getLoaderVersion(LoaderVersion& version);

// Interfaces and the board.

int rtl8651_setUpVlan(const char* interface, uint32_t vid, uint32_t portMask, const Mac& mac);
int rtl8651_beginInterfaceSetup(const char* interface);
int rtl8651_setIntfAddress(const char* interface, Ipv4 address, Ipv4 mask);
int rtl8651_commitLanAddress(const char* interface);
int rtl8651_setWanGateway(Ipv4 gateway, Ipv4 mask);
int rtl8651_getIntfMac(const char* interface, Mac& mac);
int rtl8651_commitWanAddress(Ipv4 address);
int rtl8651_beginAddressChange(const char* interface);
int rtl8651_registerSignalPid(int32_t pid);
int rtl8651_restartSystem();
int rtl8651_setsinglecolor5ledmode();
int rtl8651_setTimeZone(int32_t secondsEastOfUtc);
int rtl8651a_enableLogging(uint32_t session, uint32_t module, int8_t on);
int rtl8651_cfgCounter(uint32_t counter, uint32_t portMask);
int rtl8651_ResetCounter(uint32_t counter);

// Access control, issued on the named interface.

int rtl8651a_flushAclRule(uint32_t session, const char* interface, int8_t direction);
int rtl8651a_setDefaultAcl(uint32_t session, const char* interface, RuleAction action);
int rtl8651a_addAclRule(uint32_t session, const char* interface, int8_t direction,
                        const aclRuleRecord& rule);
int rtl8651a_addAclRuleExt(uint32_t session, const char* interface, int8_t direction,
                           const aclRuleRecord& rule);
int rtl8651a_delAclRuleExt(uint32_t session, const char* interface, int8_t direction,
                           const aclRuleRecord& rule);

// MAC access control and URL rules.

int rtl8651_enableMacAccessControl(int8_t on);
int rtl8651_setMacAccessControlDefaultPermit(int8_t permit);
int rtl8651_flushMacAccessControl();
int rtl8651_addMacAccessControl(const Mac& mac, const Mac& second, int8_t permit);
int rtl8651_addURLFilterRule(uint32_t session, const char* text, uint32_t length, Ipv4 firstClient,
                             Ipv4 lastClient);
int rtl8651_delURLFilterRule(uint32_t session, const char* text, uint32_t length, Ipv4 firstClient,
                             Ipv4 lastClient);

// Virtual servers, the DMZ host and gateways.

int rtl8651a_addNaptServerPortMapping(uint32_t session, uint8_t isTcp, Ipv4 wan, uint16_t wanPort,
                                      Ipv4 server, uint16_t serverPort);
int rtl8651a_delNaptServerPortMapping(uint32_t session, uint8_t isTcp, Ipv4 wan, uint16_t wanPort,
                                      Ipv4 server, uint16_t serverPort);
int rtl8651a_addNaptServerPortRange(uint32_t session, uint8_t isTcp, Ipv4 wan, uint16_t wanPort,
                                    Ipv4 server, uint16_t serverPort, uint16_t count);
int rtl8651a_delNaptServerPortRange(uint32_t session, uint8_t isTcp, Ipv4 wan, uint16_t wanPort,
                                    Ipv4 server, uint16_t serverPort, uint16_t count);
int rtl8651a_addDmzHost(uint32_t session, Ipv4 wan, Ipv4 host);
int rtl8651a_delDmzHost(uint32_t session, Ipv4 wan);
int rtl8651a_setAlgStatus(uint32_t session, uint32_t algList, const AlgServers& servers);
int rtl8651a_setUdpSizeThreshValue(uint32_t session, uint32_t bytes);

// Protection against floods and scans.

int rtl8651a_setWanStatus(uint32_t session, uint32_t up);
int rtl8651a_setDosStatus(uint32_t session, uint32_t items);
int rtl8651a_setDosThreshold(uint32_t session, FloodKind kind, uint32_t threshold);
int rtl8651a_setPerSrcDosThreshold(uint32_t session, FloodKind kind, uint32_t threshold);
int rtl8651_dosScanTrackingSetPara(uint32_t session, uint32_t parameter, uint32_t value);
int rtl8651_addDosIgnoreType(uint32_t type);
int rtl8651_delDosIgnoreType(uint32_t type);
int rtl8651_dosProc_blockSip_enable(uint32_t session, uint32_t on);
int rtl8651_dosProc_blockSip_setPrisonTime(uint32_t seconds);
int rtl8651_dosProc_blockSip_freeAll();

// WAN interfaces and their addresses.

int rtl8651_addNetworkIntf(const char* interface);
int rtl8651_delNetworkIntf(const char* interface);
int rtl8651_specifyNetworkIntfLinkLayerType(const char* interface, LinkLayer type, uint16_t vid);
int rtl8651_removeNetworkIntfLinkLayerType(const char* interface);
int rtl8651_addExtNetworkInterface(const char* interface);
int rtl8651_delExtNetworkInterface(const char* interface);
int rtl8651_addIpIntf(const char* interface, Ipv4 address, Ipv4 mask);
int rtl8651_delIpIntf(const char* interface, Ipv4 address, Ipv4 mask);
int rtl8651_addIpUnnumbered(const char* wan, const char* lan, Ipv4 mask);
int rtl8651_setLanSideExternalIpInterface(const char* interface, Ipv4 address, Ipv4 mask,
                                          int8_t on);
int rtl8651_enableNaptAutoAdd(int8_t on);
int rtl8651_addNaptMapping(Ipv4 wan);
int rtl8651_delNaptMapping(Ipv4 wan);
int rtl8651_addNaptMappingExt(Ipv4 wan);
int rtl8651_setMtu(uint16_t mtu);
int rtl8651_setNetMtu(const char* interface, uint16_t mtu);

// PPPoE sessions and tunnels.

int rtl8651_setPppoeMtu(uint32_t session, uint16_t mtu);
int rtl8651_addPppoeSession(uint32_t session, uint16_t vid);
int rtl8651_setPppoeSessionProperty(uint32_t session, uint16_t sessionId, const Mac& server,
                                    uint32_t wanPort);
int rtl8651_resetPppoeSessionProperty(uint32_t session);
int rtl8651_bindPppoeSession(Ipv4 address, uint32_t session);
int rtl8651_setPppoeDefaultDialSessionId(uint32_t session);
int rtl8651_setPppoeSessionHangUp(uint32_t session, uint32_t on, uint32_t idleSeconds);
int rtl8651_setSecondSessionHangUp(uint32_t session, uint32_t idleSeconds);
int rtl8651_pppoeSessionDown(const pppoeSessionInfo& info, uint32_t session);
int rtl8651_pppoeSessionUp(const pppoeSessionInfo& info, uint32_t session, uint32_t wanPort);
int rtl8651_addSession(TunnelType type, uint32_t number, const char* interface, uint16_t vid);
int rtl8651_delSession(uint32_t number);
int rtl8651_bindSession(Ipv4 address, uint32_t number);
int rtl8651_setPptpProperty(uint32_t number, uint16_t ownId, uint16_t peerId, Ipv4 server);
int rtl8651_setL2tpProperty(uint32_t number, uint16_t ownId, uint16_t peerId, Ipv4 server);
int rtl8651_resetPptpProperty(uint32_t number);
int rtl8651_resetL2tpProperty(uint32_t number);

// Routes. Network and mask 0 are the default route.

int rtl8651_addRoute(Ipv4 network, Ipv4 mask, const char* interface, Ipv4 nextHop);
int rtl8651_delRoute(Ipv4 network, Ipv4 mask);
int rtl8651_addPolicyRoute(const PolicyRoute& rule);
int rtl8651_flushPolicyRoute(Ipv4 via);
int rtl8651_addDemandRoute(const DemandRoute& rule, uint32_t session);
int rtl8651_flushDemandRoute(uint32_t session);
int rtl8651_addArp(Ipv4 address, const Mac& mac, const char* interface, uint32_t port);

// Multicast.

int rtl8651_multicastSetUpStream(std::string_view interface,
                                 uint32_t value);  // -1 for a name above 16 characters.
int rtl8651_EnablIpMulticast(int8_t on);
int rtl8651_multicastAddFilter(Ipv4 group, uint32_t value);
int rtl8651_multicastDelFilter(Ipv4 group, uint32_t value);

// NAPT options, port triggers, and what goes to the router's own protocol stack.

int rtl8651_WeakNaptCtrl(int8_t on);
int rtl8651_looseUdpCtrl(int8_t on);
int rtl8651_TcpNaptStaticPortMappingCtrl(int8_t on);
int rtl8651_UdpNaptStaticPortMappingCtrl(int8_t on);
int rtl8651_flushTriggerPortRules();
int rtl8651_addTriggerPortRule(uint32_t session, uint8_t inType, uint16_t firstIn, uint16_t lastIn,
                               uint8_t outType, uint16_t firstOut, uint16_t lastOut,
                               uint32_t spare);
int rtl8651_flushProtoStackActions();
int rtl8651_addProtoStackActions(Ipv4 source, Ipv4 mask, uint8_t action, uint8_t flag,
                                 uint8_t protocol, uint16_t externalPort, uint16_t localPort);
int rtl8651_addProtocolBasedNAT(uint8_t protocol, Ipv4 wan, Ipv4 host);
int rtl8651_delProtocolBasedNAT(uint8_t protocol, Ipv4 wan, Ipv4 host);

// QoS and rate limits.

int rtl8651_flushPolicyBasedQoS();
int rtl8651_addPolicyBasedQoS(const char* interface, const qosPolicyRule& rule, uint8_t high);
int rtl8651_setFlowControl(uint32_t port, uint8_t on);
int rtl8651_setPortPriorityQueue(uint32_t port, uint8_t high);
int rtl8651_setEthernetPortBandwidthControl(uint32_t port, uint8_t incoming, uint32_t rateCode);
int rtl8651_addRateLimitGroup(uint32_t group, const char* interface, uint32_t rate,
                              uint32_t maxRate, uint32_t countsBytes);
int rtl8651_addRateLimitRule(const aclRuleRecord& rule, uint32_t group);
int rtl8651_flushRateLimitGroup(const char* interface);
int rtl8651_setUpstreamBandwidth(const char* interface, uint32_t bitsPerSecond);
int rtl8651_addFlowToUnlimitedQueue(const char* interface, const aclRuleRecord& flow,
                                    uint32_t ratio);
int rtl8651_addFlowToLimitedQueue(const char* interface, const aclRuleRecord& flow, uint32_t ratio);

// Outbound flows handed to a port of the router. Protocol 1 is TCP; an address or port 0 is any.

int rtl8651_registerRedirectOutboundNaptFlow(uint8_t protocol, Ipv4 source, uint16_t sourcePort,
                                             Ipv4 destination, uint16_t destinationPort,
                                             Ipv4 target, uint16_t targetPort);
int rtl8651_unregisterRedirectOutboundNaptFlow(uint8_t protocol, Ipv4 source, uint16_t sourcePort,
                                               Ipv4 destination, uint16_t destinationPort,
                                               Ipv4 target, uint16_t targetPort);
int rtl8651_queryRedirectOutboundNaptFlow(uint8_t protocol, Ipv4 client, uint16_t clientPort,
                                          Ipv4& destination, Be16& destinationPort, Ipv4 target,
                                          uint16_t targetPort);

}  // namespace qm7
