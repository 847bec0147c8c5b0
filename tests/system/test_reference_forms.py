"""The settings forms of the reference interface, each with the page that shows what it stored."""

import re
from dataclasses import dataclass, field

import pytest
from reference_web import *
from virtual_router import wait_for

pytestmark = pytest.mark.board(daemons=False)

WAN_ADDRESS = "198.51.100.7"


@pytest.fixture
def web(board):
    return Reference(board)


@dataclass
class Case:
    form: str
    fields: dict
    changes: dict
    leads_to: str
    switch: tuple = ()
    saves: bool = True
    items: dict = field(default_factory=dict)
    # A call that writes the form's inputs. Sent back as shown, they must change nothing.
    page: str = None

    def run(self, web):
        web.submit(self.form, self.fields, self.changes, self.leads_to, self.switch, self.saves)
        query = f"ms={self.fields.get('ms', 0)}"
        if self.items:
            web.expect_items(self.items, query)
        if self.page:
            web.apply_unchanged(self.form, self.page, query)


SERVICES = [
    Case("setNat", {}, {NAT + 1: u8(0)}, "nat.asp",
         items={"flashGetString(hwAcc)": "Disable", "flashGetString(hwacc_check)": ""}),
    Case("setNat", {"hwaccel": "on"}, {NAT + 1: u8(1)}, "nat.asp",
         items={"flashGetString(hwAcc)": "Enable", "flashGetString(hwacc_check)": " checked"}),
    Case("setUpnp", {"enable": 0}, {UPNP: u32(0)}, "upnp.asp", items={"upnp()": ""}),
    Case("setUpnp", {"enable": 1}, {UPNP: u32(1)}, "upnp.asp", items={"upnp()": "checked"}),
    Case("setDdns", {"enable": 1, "username": NASTY, "password": "p" * 31},
         {DDNS: u32(1) + slot(NASTY) + slot("p" * 31)}, "ddns.asp",
         items={"ddns(enable)": "checked", "ddns(username)": NASTY_ESCAPED,
                "ddns(password)": PLACEHOLDER, "ddns(hosts)": "&lt;NONE&gt;", "ddns(other)": ""}),
    Case("setDdns", {"username": "u", "password": PLACEHOLDER}, {DDNS: u32(0) + slot("u")}, "ddns.asp"),
    Case("dhcpServerAdvance",
         {"dhcps_switch": "on", "dhcps_ippool_start": 20, "dhcps_ippool_end": 30,
          **octets("dip_1_", "192.168.0.8"), **octets("dip_2_", "192.168.0.9"),
          **octets("mac_2_", "2.a.B.c.d.ff")},
         {DHCPS: u8(1, 20, 30), DHCPS + 44: ip("192.168.0.8", "192.168.0.9"),
          DHCPS + 82: u8(2, 10, 11, 12, 13, 255)}, "dhcpd_adv.asp",
         items={"flashGetString(dhcpsS)": "20 enable", "flashGetString(dhcpsE)": "30 enable",
                "flashGetString(dhcpip_2_4)": "009", "flashGetString(dhcpmac_2_3)": "0b",
                "flashGetString(dhcpmac_2_7)": "", "flashGetString(dhcpsToggle)": "Enable"}),
    Case("setRemoteMgmt",
         {"remoteMgmtIp": "10.0.0.9-10.0.0.1", "remoteMgmtMask": "255.0.0.0", "remoteMgmtPort": 8081,
          "remoteIcmpEnable": 1},
         {MGMT + 40: ip("10.0.0.1", "255.0.0.0") + u16(8081) + u8(1)}, "mgmt.asp",
         ["flushProtoStackActions", "addProtoStackActions"],
         items={"remoteMgmt(remoteMgmtIp)": "10.0.0.1", "remoteMgmt(remoteMgmtPort)": "8081",
                "remoteMgmt(remoteIcmpEnable)": "checked"}),
    Case("setTZ", {"timeZone": "031+05:30"}, {}, "mgmt.asp", saves=False),
    Case("setTZ", {"submit": "Save / Time Sync", "timeZone": "031+05:30", "ntpServer2": NASTY},
         {TIME + 4: u32(31) + slot("+05:30", 16) + slot("") + slot(NASTY) + slot("")}, "mgmt.asp",
         ["setTimeZone(19800)"],
         items={"TZ(31)": " selected", "TZ(3)": "", "TZ2(ntpServer2)": NASTY_ESCAPED}),
    Case("setEventLog", {"smt": "Apply", "ms": 1, "moduleId": 4, "enable": 1}, {LOG + 8: u32(4)},
         "eventlog.asp?action=dos&ms=1", ["enableLogging(1, 4, 1)"]),
    Case("setEventLog", {"smt": "Apply", "ms": 1, "moduleId": 4}, {LOG + 8: u32(0)},
         "eventlog.asp?action=dos&ms=1", ["enableLogging(1, 4, 0)"]),
    Case("setPort", {"enable0": 1, "enable3": 1, "interface3": 1, "interface4": 1},
         {VLAN + 4: u32(0x08, 0x09), VLAN + 36: u32(0x21, 0x29)}, "lan.asp", saves=False, page="port()"),
]

TRAFFIC = [
    Case("setDmz", {"ms": 1, "enable": 1, **octets("ip", "192.168.0.44")},
         {DMZ1: u32(1) + ip("192.168.0.44")}, "dmz.asp?ms=1",
         [f"addDmzHost(1, {WAN_ADDRESS}, 192.168.0.44)"],
         items={"dmz(dmzIp, 4)": "44", "dmz(dmzIp, 5)": "", "dmz(MS)": "1", "dmz(enable)": "checked"}),
    Case("setDmz", {"ms": 1, **octets("ip", "192.168.0.5")}, {DMZ1: u32(0) + ip("192.168.0.5")},
         "dmz.asp?ms=1", ["delDmzHost"]),
    Case("setSpecialApplication",
         {"n08": NASTY + "x" * 9, "it08": 1, "ir08": "10 - 20;a,30", "ot08": 2, "os08": 5, "of08": 6, "e08": 1},
         {TRIGGERS: bytes(7 * 116) + slot(NASTY + "x" * 9, 16) + u32(1) + slot("10,-,20,30", 80)
          + u32(2) + u16(5, 6) + u8(1)}, "specialap.asp?ms=0",
         ["flushTriggerPortRules", "addTriggerPortRule(0, 1, 30, 30, 2, 5, 6"],
         page="specialApplication(content)"),
    Case("setAcl",
         {"ms": 1, "policy": 2, "d02": 3, "t02": 1, "p02": 53, **octets("ip02", "10.1.2.3"), "e02": 1, "e03": 1},
         {ACL_GLOBAL: u8(2, 0), ACL1 + 76: ip("10.1.2.3") + u16(53) + u8(1, 3, 1)}, "acl.asp?ms=1",
         ["flushAclRule", "setDefaultAcl"], page="acl()"),
    Case("setUrlFilter", {"string7": NASTY, "ipRange7": "10.0.0.9-10.0.0.2", "enable7": 1},
         {URLS + 7 * 48: u32(1) + slot(NASTY) + ip("10.0.0.2", "10.0.0.9")}, "urlfilter.asp?ms=0",
         [f"addURLFilterRule(0, {NASTY}, 6, 10.0.0.2, 10.0.0.9)"], page="urlFilter()"),
    Case("setUrlFilter", {"string7": "new", "enable7": 1}, {URLS + 7 * 48: u32(1) + slot("new") + bytes(8)},
         "urlfilter.asp?ms=0", [f"delURLFilterRule(0, {NASTY}", "addURLFilterRule(0, new, 3"]),
    Case("setPbnat", {"protocol_0": 47, "IntIp_0": "192.168.0.2", "enabled_0": 1, "IntIp_3": "10.0.7.0"},
         {PBNAT: u8(47, 1, 0, 0) + ip("192.168.0.2"), PBNAT + 40: ip("10.0.7.0")}, "pbnat.asp?ms=0",
         [f"addProtocolBasedNAT(47, {WAN_ADDRESS}, 192.168.0.2)"], page="pbnat()"),
    Case("setPbnat", {}, {PBNAT: bytes(48)}, "pbnat.asp?ms=0", ["delProtocolBasedNAT(47"]),
    Case("setNaptOpt", {"Enable_TCP_Weak_NAPT": 1, "Enable_UDP_Static_Port_Translation": 1},
         {NAPT: u8(1, 0, 0, 1)}, "naptopt.asp",
         ["WeakNaptCtrl(1)", "TcpNaptStaticPortMappingCtrl(0)", "UdpNaptStaticPortMappingCtrl(1)",
          "looseUdpCtrl(0)"], page="naptOpt(ListALL)"),
    Case("setAlg", {"ms": 1, "SIP": 1, "SIPsip": "192.168.0.9-192.168.0.4", "IRC": 1, "FTP": 2},
         {ALG1: u32(0x280) + bytes(36) + ip("192.168.0.4")}, "alg.asp?ms=1",
         ["setAlgStatus(1, 0x280, {9=192.168.0.4})"], page="alg(web)"),
    Case("setUdpBlocking", {"ms": 1, "enable": 1, "size": 3}, {UDP1: u32(1, 3)}, "udpblocking.asp?ms=1",
         ["setUdpSizeThreshValue(1, 3000)"],
         items={"udpBlocking(enable)": "checked", "udpBlocking(MS)": "1",
                "udpBlocking(size)": "<option value=3 selected>3</option>"
                + "".join(f"<option value={v}>{v}</option>" for v in range(4, 31))}),
    Case("setRouting", {"route4": "10.5.5.77", "mask4": "255.255.255.0", "gateway4": "192.168.0.2", "interface4": 1},
         {ROUTES: bytes(80) + ip("10.5.5.0", "255.255.255.0", "192.168.0.2") + u8(1)}, "routing.asp",
         ["addRoute(10.5.5.0, 255.255.255.0, eth1, 192.168.0.2)"], page="routing()"),
    Case("setRouting", {}, {ROUTES: bytes(100)}, "routing.asp", ["delRoute(10.5.5.0, 255.255.255.0)"]),
    Case("setDos",
         {"ms": 1, "enable": 1, "Enable_UDP_0": 1, "Enable_ICMP_1": 1, "Enable_TearDrop": 1, "ignore_lan": 1,
          "Count_UDP_0": 7, "Count_ICMP_1": 9, "Level_TcpUdpPortScan": 1},
         {DOS + 8: u8(1), DOS1: u32(1, 0x10048) + u8(1, 0) + u16(0, 0, 7, 0, 0, 0, 0, 9), DOS1 + 30: u16(1)},
         "dos.asp?ms=1",
         ["setDosThreshold(1, 3, 7)", "setPerSrcDosThreshold(1, 4, 9)", "dosScanTrackingSetPara(1, 5, 3)",
          "addDosIgnoreType(1)", "setDosStatus(1, 0x10048)"],
         items={"dos(ENABLE)": "checked", "dos(Ignore_Lan)": "checked", "dos(MS)": "1"}),
    Case("setDos", {"ms": 1, "enable": 1, "Level_TcpUdpPortScan": 5},
         {DOS + 8: u8(0), DOS1: bytes(26), DOS1 + 30: u16(0)}, "dos.asp?ms=1",
         ["dosScanTrackingSetPara(1, 5, 1000)", "delDosIgnoreType(1)", "setDosStatus(1, 0x0)"]),
    Case("setDosProc", {"ms": 1, "sipblock_enable": 1, "sipblock_prisontime": 77},
         {DOS + 28: u16(77), DOS1 + 26: u16(1, 77)}, "dos.asp?ms=1",
         ["dosProc_blockSip_setPrisonTime(77)", "dosProc_blockSip_enable(1, 1)"],
         items={"dosProc(SIPBLOCK_ENABLE)": "checked", "dosProc(SIPBLOCK_PRISONTIME)": "77"}),
    Case("setDosProc", {"ms": 1, "blockAllBlockedIp": "FreeALL"}, {}, "dos.asp?ms=1",
         ["dosProc_blockSip_freeAll"], saves=False),
    Case("setDosProc", {"ms": 1, "sipblock_prisontime": 5}, {DOS1 + 26: u16(0)}, "dos.asp?ms=1",
         ["dosProc_blockSip_enable(1, 0)"]),
]

QOS_PORTS = QOS + 8 * 20
LIMIT_9 = LIMITS + 4 + 9 * 40
IDLE_LIMIT = bytes(16) + u8(2) + bytes(7) + u8(1) + bytes(7) + u8(1, 1) + bytes(6)


def flow(ratio, high):
    return u8(1, 1, 0, 0) + ip("10.0.0.1", "255.0.0.0") + u8(1, 0) + u16(5, 6) + u8(high, ratio) + u32(0)


def add_flow(ratio, queue):
    return {"enable": 1, "ratio": ratio, "queue": queue, "isSrc": 1, "protoType": 1, "s_port": 5, "e_port": 6,
            **octets("ip", "10.0.0.1", 0), **octets("mask", "255.0.0.0", 0)}


QUALITY = [
    Case("setQos", {"ab_switch": 1, "http_switch": "low", "port_2": 8080},
         {QOS: u32(6), **{QOS + 20 * row + 6: u16(row != 1) for row in range(8)}, QOS + 124: u16(8080)},
         "qos.asp", ["flushPolicyBasedQoS", "addPolicyBasedQoS(eth0, protocol 2 ports 80-80 and 0-0, 0)",
                     "addPolicyBasedQoS(eth1, protocol 3 ports 0-0 and 8080-8080, 1)"], page="qos()"),
    Case("setQos", {"port_2": 1}, {QOS: u32(2)}, "qos.asp", ["flushPolicyBasedQoS"]),
    Case("setQos1", {"ab_switch": 1, "pq_priority_4": "Low", "pq_flowctl_4": "Disable", "pq_inrl_4": "32M",
                     "pq_outrl_4": "Full", "pq_inrl_0": "64K"},
         {QOS_PORTS: u32(5), **{QOS_PORTS + 20 * port + 6: u8(1, 1) + u32(1, 1) for port in range(4)},
          QOS_PORTS + 86: u8(0, 0) + u32(9, 0)}, "qos.asp",
         ["setPortPriorityQueue(4, 0)", "setFlowControl(4, 0)", "setEthernetPortBandwidthControl(4, 1, 9)"],
         page="qos()"),
    Case("setQos1", {}, {QOS_PORTS: u32(1)}, "qos.asp",
         ["setFlowControl(0, 0)", "setEthernetPortBandwidthControl(4, 1, 0)"]),
    Case("setRateLimit",
         {"ab_switch": 1, "apply_entry9": 1, "srcDst9": "src IP", "ip9": "10.0.0.1", "ipMask9": "255.0.0.0",
          "proto9": "UDP", "sport9": 1, "eport9": 2, "rate9": 2, "rateUnit9": "Mbps", "maxRate9": 8,
          "maxRateUnit9": "Kbps", "isByteCount9": "byteCount", "ruleAction9": "Drop"},
         {LIMITS: u32(1) + 16 * IDLE_LIMIT,
          LIMIT_9: u8(1, 0, 0, 0) + ip("10.0.0.1", "255.0.0.0") + u16(1, 2) + u8(1, 1, 0, 0) + u32(2)
          + u8(1, 0, 0, 0) + u32(8) + u8(0, 0, 1)}, "ratelimit.asp",
         ["flushRateLimitGroup(eth0)", "flushRateLimitGroup(eth1)",
          "addRateLimitGroup(1009, eth0, 250000, 1000, 1)", "addRateLimitRule"], page="rateLimit()"),
    Case("setRateLimit", {"rate9": 5}, {LIMITS: u32(0)}, "ratelimit.asp", ["flushRateLimitGroup"]),
    Case("setRatio_qos", {"enable": 1, "update": "Apply", "uprate": 50, "uprateUnit": 1},
         {RATIOS: u8(1), RATIOS + 4: u32(128) + u8(1)}, "ratio_qos.asp", ["setUpstreamBandwidth(eth0, 128000)"],
         items={"ratio_qos(enable)": " checked ", "ratio_qos(upRate)": "128", "ratio_qos(upRateM)": "",
                "ratio_qos(upRateK)": " selected ", "ratio_qos(check_queue_s)": ""}),
    Case("setRatio_qos", add_flow(100, 0), {RATIOS + 10: u8(0), RATIOS + 12: flow(100, 0)}, "ratio_qos.asp",
         ["addFlowToLimitedQueue(eth1"],
         items={"ratio_qos(queue_select, f)": "Guaranteed", "ratio_qos(js_check_queue_s)": "/*\n",
                "ratio_qos(check_queue_e)": "-->\n", "ratio_qos(check_new_add_s)": "",
                "ratio_qos(list_disab, fm)": "fm.disable_0.disabled = true\n", "ratio_qos(list_disab)": "",
                "ratio_qos(list)": "<tr bgColor=#ddeeff><td>1</td><td>Src</td><td>10.0.0.1</td><td>255.0.0.0</td>"
                "<td>UDP</td><td>5</td><td>6</td><td>Spare</td><td>100</td>"
                '<td><input type="checkbox" name="disable_0" value=1></td></tr>'}),
    Case("setRatio_qos", add_flow(70, 0), {RATIOS + 9: u8(30), RATIOS + 36: flow(70, 1)}, "ratio_qos.asp"),
    Case("setRatio_qos", add_flow(40, 1), {}, "ratio_qos.asp", items={"ratio_qos(get_ratio_high)": "30"}),
    Case("setRatio_qos", {"enable": 1, "deleteSelected": "Delete Selected", "disable_0": 1, "disable_5": 1},
         {RATIOS + 10: u8(100), RATIOS + 12: flow(70, 1) + bytes(24)}, "ratio_qos.asp"),
    Case("setRatio_qos", {"deleteAll": "Delete All"}, {RATIOS: u8(0), RATIOS + 9: u8(100), RATIOS + 12: bytes(240)},
         "ratio_qos.asp", ["setUpstreamBandwidth(eth0, 0)"]),
]

PEER_A, PEER_B = u8(2, 0, 0, 0, 0, 0xA), u8(2, 0, 0, 0, 0, 0xB)

WIRELESS = [
    Case("setWlanBasic", {"name0": NASTY, "ssid0": "s" * 32, "enable0": 1, "channel0": 11},
         {WLAN: slot(NASTY) + slot("s" * 32, 33) + u8(1), WLAN + 67: u8(11)}, "wireless_basic.asp",
         items={"wlanBasic(name0)": NASTY_ESCAPED, "wlanBasic(ch0_11)": "selected", "wlanBasic(ch0_1)": "",
                "wlanBasic(active0)": "Enabled", "wlanBasic(exist0)": "1", "wlanBasic(exist1)": "0",
                "wlanBasic(ssid1)": "", "wlanAdvance(alias0)": NASTY_ESCAPED,
                "wlanAdvance(alias1)": "Not installed", "wlanAccessCtrl(alias0)": f"({NASTY_ESCAPED})"}),
    Case("setWlanAdvance", {"dataRateMode0": 1, "dataRate0": 108, "preamble0": 1, "iapp0": 1, "txPower0": 3,
                            "frag0": 3000, "rts0": 3000},
         {WLAN + 68: u8(1), WLAN + 70: u16(108, 2346, 2347, 20) + u8(1, 0, 3, 1)}, "wireless_advance.asp",
         items={"wlanAdvance(dataRate0_108)": "selected", "wlanAdvance(dataRateMode0_0)": "",
                "wlanAdvance(preamble0_1)": "checked", "wlanAdvance(frag0)": "2346", "wlanAdvance(iapp0)": "checked"}),
    Case("setWlanSecurity", {"authType0": 3, "cryptType0": 4}, {WLAN + 82: u8(4, 3)}, "wireless_security.asp",
         items={"wlanSecurity(cryptType0)": "4", "wlanSecurity(authType1)": "0", "wlanSecurity(key0)": PLACEHOLDER,
                "wlanSecurity(passwd0)": PLACEHOLDER, "wlanSecurity(keyType0)": "(Empty)"}),
    Case("setWlanAccessCtrl", {"enable0": 2, "mac0": "02:00:00:00:00:0a", "comment0": NASTY},
         {WLAN + 108: PEER_A, WLAN + 156: slot(NASTY, 16), WLAN + 460: u8(2)}, "wireless_ac.asp",
         items={"wlanAccessCtrl(enable0_2)": "selected",
                "wlanAccessCtrl(list0)": f"<tr bgColor=#ddeeff><td>0</td><td>02-00-00-00-00-0A</td><td>{NASTY_ESCAPED}"
                "</td><td><input type=checkbox value=1 name=ac0_0></td></tr>\n"}),
    Case("setWlanAccessCtrl", {"deleteAll0": "Delete All"}, {WLAN + 108: bytes(176)}, "wireless_ac.asp"),
    Case("setWlanWds", {"mac0": "2-0-0-0-0-a", "comment0": "a"},
         {WLAN + 284: PEER_A, WLAN + 332: b"a", WLAN + 461: u8(1)}, "wireless_wds.asp",
         items={"wlanWds(enable0)": "checked"}),
    Case("setWlanWds", {"mac0": "2-0-0-0-0-b", "comment0": "b"},
         {WLAN + 290: PEER_B, WLAN + 348: b"b", WLAN + 461: u8(2)}, "wireless_wds.asp"),
    # Neither an address that reads as 0 nor the box of a free slot counts.
    Case("setWlanWds", {"mac0": "zz", "comment0": "c"}, {}, "wireless_wds.asp"),
    Case("setWlanWds", {"deleteSelected0": "Delete Selected", "wds0_0": 1, "wds0_6": 1},
         {WLAN + 284: PEER_B + bytes(6), WLAN + 332: slot("b"), WLAN + 461: u8(1)}, "wireless_wds.asp"),
    Case("setWlanWds", {"deleteAll0": "Delete All"}, {WLAN + 284: bytes(176), WLAN + 461: u8(0)}, "wireless_wds.asp",
         items={"wlanWds(list0)":
                "<tr bgColor=#ddeeff><td colspan=4 align=center>--AP list is empty now--</td></tr>\n"}),
]

TUNNEL = {"username": "u", "password": "p", "wanmtu": 1500, "silentTimeout": 9, "dialOnDemand": 1,
          **octets("wanip_", "10.0.0.1"), **octets("wansm_", "255.0.0.0"), **octets("wansv_", "10.0.0.2")}
TUNNEL_ROW = ip("10.0.0.1", "255.0.0.0", "10.0.0.2") + slot("u") + slot("p") + u32(1452) + u8(0, 0, 1, 0) + u32(9)

LINKS = [
    Case("setPptpWizard", {**TUNNEL, "submit2": "Refresh"}, {}, "wanpptp.asp", saves=False,
         items={"configChanged(CONFIG_CHANGE_MESSAGE)": "", "configChanged(CONFIG_CHANGE_CONN_TYPE)": "<font color=black>"}),
    Case("setPptpWizard", TUNNEL, {CONNECTION_TYPE: u32(5), PPTP: TUNNEL_ROW}, "wanpptp.asp",
         items={"pptpWizard(sv4)": "2", "pptpWizard(mtu)": "1452", "pptpWizard(password)": PLACEHOLDER,
                "pptpWizard(dialOnDemand)": "checked", "pptpWizard(dialStatus)": "Disconnect",
                "flashGetString(wanIpType)": "PPTP", "configChanged(CONFIG_CHANGE_CONN_TYPE)": "<font color=red><b>"}),
    Case("setL2tpWizard", TUNNEL, {CONNECTION_TYPE: u32(6), L2TP: TUNNEL_ROW}, "wanl2tp.asp",
         items={"l2tpWizard(sm1)": "255", "l2tpWizard(silentTimeout)": "9"}),
    Case("setDhcpL2tpWizard", {**TUNNEL, "username": NASTY, "password": PLACEHOLDER, "wansv_4": 99},
         {CONNECTION_TYPE: u32(7), L2TP + 12: slot(NASTY)}, "wandhcpl2tp.asp",
         items={"dhcpL2tpWizard(username)": NASTY_ESCAPED, "dhcpL2tpWizard(sv4)": ""}),
    Case("setL2tpWizard", {"submit2": "Dial"}, {L2TP + 83: u8(1)}, "wanl2tp.asp", ["addDemandRoute"], saves=False),
    Case("setPptpWizard", {"submit2": "Dial"}, {PPTP + 83: u8(1)}, "wanpptp.asp", ["addDemandRoute"], saves=False),
    Case("setPptpWizard", {"submit2": "Hang Up"}, {PPTP + 83: u8(0)}, "wanpptp.asp", saves=False),
]


@pytest.mark.parametrize("cases", ["SERVICES", "TRAFFIC", "QUALITY", "WIRELESS", "LINKS"])
def test_forms_store_apply_save_and_show(web, cases):
    web.patch({WAN + 4: ip(WAN_ADDRESS), CONNECTION_TYPE: u32(0)})
    for case in globals()[cases]:
        case.run(web)


def test_virtual_servers_replace_the_mappings_of_the_old_table(web):
    web.patch({WAN + 4: ip(WAN_ADDRESS), CONNECTION_TYPE: u32(0)})
    row = {"wps20": 8080, "wpf20": 8080, "sp20": 80, "proto20": 0, "e20": 1, **octets("sip20", "192.168.0.9")}
    assert web.post("setServerPort", row).status == 302
    stored = web.router.record(SERVERS + 19 * 60 + 33, 13)
    assert stored == ip("192.168.0.9") + u8(0) + u16(8080, 8080, 80) + u8(0, 1)
    mapping = f"NaptServerPortMapping(0, 1, {WAN_ADDRESS}, 8080, 192.168.0.9"
    web.submit("setServerPort", {**row, "sp20": 81}, {SERVERS + 19 * 60 + 42: u16(81)}, "serverp.asp?ms=0",
               [f"del{mapping}, 80)", f"add{mapping}, 81)"])

    web.patch({NAT + 1: u8(0)})
    assert "must run in" in web.page("serverPort()") and "<form" not in web.page("serverPort()")


def test_a_stored_value_that_the_page_does_not_offer_survives_apply(web):
    web.post("setServerPort")
    web.post("setAcl")
    web.patch({SERVERS + 44: u8(2), ACL: ip("10.0.0.1") + u16(8) + u8(1, 0, 3)})
    web.apply_unchanged("setServerPort", "serverPort()")
    web.apply_unchanged("setAcl", "acl()")


def test_what_the_switch_refuses_is_not_stored_as_in_force(web):
    for command in (2023, 2010, 2708):
        web.board.sim("switch", "refuse", command)
    web.submit("setDmz", {"ms": 1, "enable": 1, **octets("ip", "192.168.0.9")}, {DMZ1 + 4: ip("192.168.0.9")},
               "dmz.asp?ms=1")
    web.submit("setRouting", {"route0": "10.0.0.0", "mask0": "255.0.0.0", "interface0": 2},
               {ROUTES: ip("10.0.0.0", "255.0.0.0") + bytes(92)}, "routing.asp")
    web.post("setQos1", {"ab_switch": 1, "pq_inrl_0": "1M"})
    assert web.router.record(QOS_PORTS + 8, 8) == u32(0, 0)


def test_a_full_access_list_drops_the_entry_and_saves_the_mode(web):
    web.patch({WLAN + 108: PEER_A * 8})
    web.submit("setWlanAccessCtrl", {"enable0": 1, "mac0": "2:0:0:0:0:b"}, {WLAN + 460: u8(1)}, "wireless_ac.asp")


def test_the_dos_page_shows_each_check_and_its_script_knows_them_all(web):
    web.patch({DOS + 4: u32(0x80000 | 0x20000 | 0x100), DOS + 22: u16(44), DOS + 30: u16(1)})
    values = web.form_values("setDos", "dos(dosList)")
    assert {name for name in values if "Enable" in name} == {"Enable_TcpUdpPortScan", "Enable_UDP_1", "Enable_TcpLand"}
    assert (values["Count_UDP_1"], values["Level_TcpUdpPortScan"]) == ("44", "1")

    table, disabling, ticking = web.show("dos(dosList)", "dos(dosItemUnavailable)", "dos(SelectAllItem)")
    names = re.findall(r"name=(\w+)", table)
    assert re.findall(r"dos\.(\w+)\.disabled = true", disabling) == names
    assert re.findall(r"dos\.(\w+)\.checked = true", ticking) == [n for n in names if "Enable" in n]


def test_pppoe_sessions(web):
    account = {"username0": NASTY, "password0": "p", "mtu0": 100, "silentTimeout0": 7, "demand0": 1}
    web.submit("setPppoe", {"pppoeType": 3, **account, **octets("unnumberedIpAddr", "10.0.0.8"),
                            "unnumberedIpMask": 32, "unnumberedNapt": 1},
               {CONNECTION_TYPE: u32(3), PPPOE + 3: u8(0, 1), PPPOE + 8: u32(7),
                PPPOE + 32: slot(NASTY) + slot("p") + bytes(64), PPPOE + 292: ip("10.0.0.8", "255.255.255.255"),
                PPPOE + 307: u8(1), PPPOE + 310: u16(576)}, "pppoe.asp?pppoeType=3")
    web.apply_unchanged("setPppoe", "pppoe()")
    page = web.page("pppoe()")
    assert "name=formname method=post" in page and 'value="Dial" disabled' in page
    assert 'action="/goform/asp_setUnnumberedWizard"' in web.page("pppoe()", "wizard=3")
    web.expect_items({"flashGetPppoeParam(username)": NASTY_ESCAPED, "flashGetPppoeParam(demand)": "checked",
                      "flashGetPppoeParam(unnumberedIpAddr4)": "8", "flashGetPppoeParam(password)": PLACEHOLDER})

    both = {"pppoeType": 4, **account, "enable0": 1, "enable1": 1, "default_session": 0, "mtu1": 1500,
            "destnet11": "10.0.0.9-10.0.0.2", "destnettype11": 1, "destnet14": "80", "destnettype14": 3}
    web.post("setPppoe", both)
    assert "setPppoeDefaultDialSessionId(0)" in web.board.switch_log()
    rules = slot("10.0.0.2-10.0.0.9") + bytes(64) + slot("80-80") + u8(1, 0, 0, 3)
    assert (web.router.record(PPPOE1 + 160, 132), web.router.record(PPPOE1 + 310, 2)) == (rules, u16(1492))

    # Only a session that has changed is hung up.
    web.patch({PPPOE + 5: u8(3), PPPOE1 + 5: u8(3)})
    web.apply_unchanged("setPppoe", "pppoe()")
    web.post("setPppoe", {**both, "username1": "other"})
    web.expect_items({"flashGetPppoeParam(dialState0)": "Connected", "flashGetPppoeParam(dialState1)": "Disconnect"})

    web.submit("setPppoe", {"pppoeType": 4, "submit2": "Dial", "sessionID": 2}, {}, "pppoe.asp?pppoeType=4", saves=False)
    for action, state in [("Hang up", "Disconnect"), ("Dial", "Dial on Demand...")]:
        web.post("setPppoe", {"submit2": action, "sessionID": 0})
        assert web.page("flashGetPppoeParam(dialState0)") == state


def test_daemons_follow_their_forms(web):
    for form, on, daemon in [("setDdns", {"enable": 1}, "ez-ipupdate"), ("setUpnp", {"enable": 1}, "linuxigd"),
                             ("dhcpServerAdvance", {"dhcps_switch": "on", "dhcps_ippool_start": 100,
                                                    "dhcps_ippool_end": 120}, "udhcpd")]:
        wait_for(lambda: web.router.pid("udhcpd") and (daemon != "linuxigd" or web.router.pid(daemon)))
        web.post(form)
        web.post(form, on)
        pid = wait_for(lambda: web.router.pid(daemon), daemon)
        web.post(form)
        wait_for(lambda: not web.router.exists(f"/proc/{pid}"), f"{daemon} to end")
        web.post(form, on)

    web.post("setWlanBasic", {"ssid0": "net", "enable0": 1})
    web.post("setWlanSecurity", {"authType0": 2})
    web.board.wait_for_console("auth wlan0 eth1 auth /var/8185wpa.conf &")
    assert web.board.commands().count("ifconfig wlan0 up") == 2
    assert web.router.read("/var/8185wpa.conf") == ""


LAST_STEPS = {
    "static": (0, "wanstatic.asp", "setStaticWizard",
               {**octets("wanip_", "10.0.0.2"), **octets("wansm_", "255.0.0.0"), **octets("wangw_", "10.0.0.1"),
                **octets("wandns_", "10.0.0.3")}, {WAN + 4: ip("10.0.0.2", "255.0.0.0", "10.0.0.1", "10.0.0.3")}),
    "dhcp": (2, "dhcpc.asp", "setDhcpClient", {"cmacToggle": "on", **octets("cmac", "2.0.0.0.0.a")},
             {DHCPC: u32(1) + PEER_A}),
    "pppoe": (1, "pppoe.asp?pppoeType=1&wizard=1", "setPppoeWizard", {"username0": "u", "mtu0": 2000},
              {PPPOE + 32: slot("u"), PPPOE + 310: u16(1492)}),
    "unnumbered": (3, "pppoe.asp?pppoeType=3&wizard=3", "setUnnumberedWizard", {"unnumberedIpMask": 29},
                   {PPPOE + 296: ip("255.255.255.248")}),
    "pptp": (5, "wanpptp.asp?wizard=1", "setPptpWizard", {**TUNNEL, "wizard": 1}, {PPTP: TUNNEL_ROW}),
}


@pytest.mark.parametrize("name", LAST_STEPS)
def test_the_wizard_saves_all_its_steps_at_the_end_and_restarts(web, name):
    connection_type, step, form, fields, changes = LAST_STEPS[name]
    web.patch({PPPOE1 + 32: slot("set since boot")})
    lan = {**octets("lanip_", "10.9.0.1"), **octets("lansm_", "255.255.0.0"), "dhcps_switch": "on",
           "dhcps_ippool_start": 5, "dhcps_ippool_end": 6}
    web.submit("setLan", lan, {}, "wan.asp", saves=False)
    web.submit("wanIp", {"wantype": connection_type}, {}, step, saves=False)

    page = web.post(form, fields).text
    assert "System restarting" in page and "http://10.9.0.1/status.asp" in page
    web.board.wait_for_boot(2)
    web.router.run(["load-settings"])
    record = web.router.record()
    changes = {**changes, LAN + 4: ip("10.9.0.1", "255.255.0.0"), DHCPS: u8(1, 5, 6),
               CONNECTION_TYPE: u32(connection_type), PPPOE1 + 32: slot("set since boot")}
    assert {offset: record[offset:][: len(data)] for offset, data in changes.items()} == changes


@pytest.mark.parametrize("wantype", ["99", "-1", "4", "8", "4294967297", "0abc", " 0", "-0", "+1", "0x1", ""])
def test_the_wizard_takes_only_a_connection_type_that_it_offers(web, wantype):
    """Read loosely, a type of no step went into the staged record, and the static step saved it:
    the router then started with a WAN that no page shows."""
    record = web.router.record()
    assert web.post("wanIp", {"wantype": wantype}).status == 400
    fields = (octets("wanip_", "198.51.100.7") | octets("wansm_", "255.255.255.0")
              | octets("wangw_", "198.51.100.1") | octets("wandns_", "198.51.100.1"))
    web.post("setStaticWizard", fields)
    assert web.router.record()[CONNECTION_TYPE:][:4] == record[CONNECTION_TYPE:][:4]


def test_a_form_whose_save_fails_leaves_the_switch_as_flash_holds_it(web):
    """These forms put what they store in force before they save; a save that flash refuses takes it
    out again, so that nothing unsaved forwards or admits traffic."""
    web.patch({WAN + 4: ip(WAN_ADDRESS), CONNECTION_TYPE: u32(0)})
    server = {"wps20": 8080, "wpf20": 8080, "sp20": 80, "proto20": 0, "e20": 1, **octets("sip20", "192.168.0.9")}
    remote = {"remoteMgmtIp": "10.0.0.1", "remoteMgmtMask": "255.0.0.0", "remoteMgmtPort": 8081, "remoteIcmpEnable": 1}
    # What the forms program from the stored settings, once, as they would after a restart.
    web.apply_unchanged("setServerPort", "serverPort()")
    web.apply_unchanged("setAcl", "acl()")
    before, record = web.board.switch_tables(), web.router.record()
    web.board.sim("flash-fault", "--erase-timeout")
    for form, fields in [("setDmz", {"ms": 1, "enable": 1, **octets("ip", "192.168.0.9")}),
                         ("setServerPort", server), ("setRemoteMgmt", remote),
                         ("setAcl", {"policy": 1, "e01": 1, **octets("ip01", "192.168.0.9")})]:
        assert web.post(form, fields).status == 500, form
        assert web.board.switch_tables() == before, form
    assert web.router.record() == record


SERVER_2 = {"ms": 0, "wps2": 8080, "wpf2": 8080, "sp2": 80, "proto2": 0, "e2": 1, **octets("sip2", "192.168.0.100")}
REMOTE = {"remoteMgmtIp": "10.0.0.1", "remoteMgmtMask": "255.0.0.0", "remoteMgmtPort": 8081}
POOL = {"dhcps_switch": "on", "dhcps_ippool_start": 100, "dhcps_ippool_end": 199}
TOO_WIDE = 4294967296  # More than four bytes hold.

# Each form that stores posted numbers or texts, with one value that its field cannot hold.
VALUES_THAT_DO_NOT_FIT = [
    ("setServerPort", SERVER_2 | {"wps2": 70000, "wpf2": 70000, "sp2": 65616}),
    ("setServerPort", SERVER_2 | {"sp2": 65616}),
    ("setServerPort", SERVER_2 | {"sip24": 356}),
    ("setSpecialApplication", {"n01": "game", "os01": 70000, "of01": 70000, "e01": 1}),
    ("setSpecialApplication", {"n01": "n" * 16, "e01": 1}),
    ("setPbnat", {"protocol_0": 47, "IntIp_0": "192.168.0.300", "enabled_0": 1}),
    ("setPbnat", {"protocol_0": 303, "IntIp_0": "192.168.0.3", "enabled_0": 1}),
    ("setDmz", {"ms": 0, "enable": 1, **octets("ip", "192.168.0.300")}),
    ("setAcl", {"policy": 1, "e01": 1, "p01": 70000, **octets("ip01", "192.168.0.9")}),
    ("setUrlFilter", {"string0": "s" * 32, "enable0": 1}),
    ("setUrlFilter", {"string0": "ok", "ipRange0": "10.0.0.2-10.0.0." + "9" * 30}),
    ("setRouting", {"route1": "10.9.0.0", "mask1": "255.255.0.256", "gateway1": "192.168.0.9", "interface1": 1}),
    ("setRemoteMgmt", REMOTE | {"remoteMgmtPort": 65616}),
    ("setRemoteMgmt", REMOTE | {"remoteMgmtIp": "10.0.0.256"}),
    ("setUser", {"account": "owner3", "password": "p" * 20}),
    ("setUser", {"account": "owner3", "password": "p" * 14 + "é"}),
    ("setTZ", {"submit": "Save / Time Sync", "timeZone": "031+05:30", "ntpServer2": "n" * 32}),
    ("setDdns", {"enable": 1, "username": "u" * 32, "password": "p"}),
    ("setDdns", {"enable": 1, "username": "u", "password": "p" * 32}),
    ("dhcpServerAdvance", POOL | {"dhcps_ippool_start": 356, "dhcps_ippool_end": 400}),
    ("dhcpServerAdvance", POOL | octets("dip_1_", "192.168.0.256")),
    ("dhcpServerAdvance", POOL | {"mac_2_1": "100"}),
    ("setDos", {"ms": 0, "enable": 1, "Enable_SYN_0": 1, "Count_SYN_0": TOO_WIDE}),
    ("setDosProc", {"ms": 0, "sipblock_enable": 1, "sipblock_prisontime": TOO_WIDE}),
    ("setWlanBasic", {"ssid0": "s" * 33, "enable0": 1}),
    ("setWlanBasic", {"ssid0": "net", "enable0": 1, "channel0": 267}),
    ("setWlanAccessCtrl", {"enable0": 258}),
    ("setUdpBlocking", {"ms": 0, "enable": 1, "size": TOO_WIDE}),
    ("setUpnp", {"enable": TOO_WIDE}),
    ("setQos", {"ab_switch": "1", "specific_1": "high", "port_1": 70000}),
    ("setRatio_qos", {"enable": 1, "ratio": 356, "queue": 1, **octets("ip", "192.168.0.9", 0)}),
    ("setWlanAdvance", {"frag0": 70000}),
    ("setRatio_qos", {"enable": 1, "update": "Apply", "uprate": TOO_WIDE}),
    ("setRateLimit", {"ab_switch": "1", "sport0": 70000}),
    ("setPppoe", {"pppoeType": 1, "username0": "u" * 100}),
]


@pytest.mark.parametrize("form, fields", VALUES_THAT_DO_NOT_FIT, ids=lambda value: str(value)[:40])
def test_a_value_that_its_field_cannot_hold_is_refused_whole(web, form, fields):
    """Cut or wrapped, it would be another value than the owner asked for: another port opened, a
    password that does not log in. The form changes nothing and says why."""
    record, tables, saves = web.router.record(), web.board.switch_tables(), web.saves()
    response = web.post(form, fields)
    assert (response.status, "does not fit its field" in response.text) == (400, True), response.text
    web.expect_record(record, form)
    assert web.board.switch_tables() == tables
    assert web.saves() == saves


def test_a_form_with_a_value_that_does_not_decode_changes_nothing(web):
    """A form reads a value that it cannot find as off, or a session selector as the first
    session: one that does not decode must not pass for missing."""
    record = web.router.record()
    headers = {"Content-Type": "application/x-www-form-urlencoded"}
    for form, body in [
        ("setUpnp", b"enable=1%zz"),
        ("setDmz", b"ms=1&enable=1%&ip1=192&ip2=168&ip3=0&ip4=44"),
        ("setDmz", b"ms=1%&enable=1&ip1=192&ip2=168&ip3=0&ip4=55"),
        ("setDmz", b"ms=1&enable=1&ip1=192&ip2=168&ip3=0&ip4=4%4"),
        ("setUpnp", b"enable=1\0"),
    ]:
        reply = web.board.request("POST", f"/goform/asp_{form}", body, headers)
        assert reply.status == 400, (form, body)
        assert web.router.record() == record, (form, body)


# Spellings that a lenient reader takes as 0, as their leading digits, or wrapped into the field.
NOT_NUMBERS = ["-1", "-1000", "-0", "0x1", "1abc", "\t1", " 1", "1 ", "+1", "1e3", "\u00b9", "4294967296",
               "18446744073709551617"]
NOT_OCTETS = NOT_NUMBERS + ["256"]
NOT_HEX_OCTETS = ["-1", "0x1", " 1", "+1", "\u00b9", "100", "1g"]
NOT_SWITCHES = NOT_NUMBERS + ["2", "255"]
NOT_ADDRESSES = ["1.2.3.4.5", "10.0.1", "10.0.0.1-10.0.0.2-10.0.0.3", "10.0.0.1-0000000000000000010.0.0.2",
                 "10.0.0.256", "10.0.0.-1", "10..0.1", " 10.0.0.1", "10.0.0.1 ", "010.0.0.1", "0x0a.0.0.1",
                 "10.0.0.1-", "-10.0.0.1", "10.0.0.1/8", "10.0.0.+1"]
TUNNEL_SESSION = {"pppoeType": 1, "username0": "u", "password0": "p", "mtu0": 1400, "silentTimeout0": 7,
                  "demand0": 1, "autoReconnect0": 1}


def octet_inputs(name, count=4, first=1):
    return [f"{name}{n}" for n in range(first, first + count)]


# Every reference form that stores a number or an address, with a post that it takes, and its inputs
# by how they are read.
FIELDS_OF_FORMS = [
    ("setServerPort", SERVER_2, {"numbers": ["wps2", "wpf2", "sp2", "proto2"], "switches": ["e2"],
                                 "octets": octet_inputs("sip2")}),
    ("setSpecialApplication", {"n01": "game", "it01": 1, "ir01": "10", "ot01": 1, "os01": 5, "of01": 6, "e01": 1},
     {"numbers": ["it01", "ot01", "os01", "of01"], "switches": ["e01"]}),
    ("setPbnat", {"protocol_0": 47, "IntIp_0": "192.168.0.2", "enabled_0": 1},
     {"numbers": ["protocol_0"], "switches": ["enabled_0"], "addresses": ["IntIp_0"]}),
    ("setDmz", {"ms": 0, "enable": 1, **octets("ip", "192.168.0.44")}, {"octets": octet_inputs("ip")}),
    ("setAcl", {"policy": 1, "d01": 1, "t01": 1, "p01": 53, **octets("ip01", "10.1.2.3"), "e01": 1, "lanPermit": 1},
     {"numbers": ["policy", "d01", "t01", "p01"], "switches": ["e01", "lanPermit"], "octets": octet_inputs("ip01")}),
    ("setUrlFilter", {"string0": "ok", "ipRange0": "10.0.0.2-10.0.0.9", "enable0": 1},
     {"switches": ["enable0"], "addresses": ["ipRange0"]}),
    ("setRouting", {"route1": "10.9.0.0", "mask1": "255.255.0.0", "gateway1": "192.168.0.9", "interface1": 1},
     {"numbers": ["interface1"], "addresses": ["route1", "mask1", "gateway1"]}),
    ("setRemoteMgmt", REMOTE | {"remoteIcmpEnable": 1},
     {"numbers": ["remoteMgmtPort"], "switches": ["remoteIcmpEnable"], "addresses": ["remoteMgmtIp", "remoteMgmtMask"]}),
    ("setUpnp", {"enable": 1}, {"switches": ["enable"]}),
    ("setDdns", {"enable": 1, "username": "u", "password": "p"}, {"switches": ["enable"]}),
    ("dhcpServerAdvance", POOL | octets("dip_1_", "192.168.0.9") | octets("mac_1_", "2.a.b.c.d.e"),
     {"numbers": ["dhcps_ippool_start", "dhcps_ippool_end"], "octets": octet_inputs("dip_1_"),
      "hex octets": octet_inputs("mac_1_", 6)}),
    ("setLan", {**octets("lanip_", "192.168.0.1"), **octets("lansm_", "255.255.255.0"), **POOL},
     {"numbers": ["dhcps_ippool_start", "dhcps_ippool_end"], "octets": octet_inputs("lanip_") + octet_inputs("lansm_")}),
    ("setDos", {"ms": 0, "enable": 1, "Enable_SYN_0": 1, "Count_SYN_0": 7, "Level_TcpUdpPortScan": 1, "ignore_lan": 1},
     {"numbers": ["Count_SYN_0", "Level_TcpUdpPortScan"], "switches": ["ignore_lan", "enable"]}),
    ("setDosProc", {"ms": 0, "sipblock_enable": 1, "sipblock_prisontime": 77},
     {"numbers": ["sipblock_prisontime"], "switches": ["sipblock_enable"]}),
    ("setUdpBlocking", {"ms": 0, "enable": 1, "size": 3}, {"numbers": ["size"]}),
    ("setWlanBasic", {"ssid0": "net", "enable0": 1, "channel0": 6}, {"numbers": ["channel0"], "switches": ["enable0"]}),
    ("setWlanAdvance", {"dataRateMode0": 1, "dataRate0": 108, "preamble0": 1, "iapp0": 1, "txPower0": 3, "frag0": 2346,
                        "rts0": 2347, "beacon0": 100, "broadcastSSID0": 1},
     {"numbers": ["dataRateMode0", "dataRate0", "preamble0", "txPower0", "frag0", "rts0", "beacon0"],
      "switches": ["iapp0", "broadcastSSID0"]}),
    ("setWlanAccessCtrl", {"enable0": 1}, {"numbers": ["enable0"]}),
    ("setQos", {"ab_switch": 1, "http_switch": "low", "port_2": 8080}, {"numbers": ["port_2"]}),
    ("setRateLimit", {"ab_switch": 1, "apply_entry9": 1, "srcDst9": "src IP", "ip9": "10.0.0.1", "ipMask9": "255.0.0.0",
                      "proto9": "UDP", "sport9": 1, "eport9": 2, "rate9": 2, "rateUnit9": "Mbps", "maxRate9": 8,
                      "maxRateUnit9": "Kbps", "isByteCount9": "byteCount", "ruleAction9": "Drop"},
     {"numbers": ["sport9", "eport9", "rate9", "maxRate9"], "switches": ["apply_entry9"],
      "addresses": ["ip9", "ipMask9"]}),
    ("setRatio_qos", {"enable": 1, "update": "Apply", "uprate": 50, "uprateUnit": 1},
     {"numbers": ["uprate", "uprateUnit"], "switches": ["enable"]}),
    ("setRatio_qos", add_flow(10, 0),
     {"numbers": ["ratio", "isSrc", "protoType", "s_port", "e_port"],
      "octets": octet_inputs("ip", first=0) + octet_inputs("mask", first=0)}),
    ("setPppoe", TUNNEL_SESSION, {"numbers": ["mtu0", "silentTimeout0"], "switches": ["demand0", "autoReconnect0"]}),
    ("setPppoe", {**TUNNEL_SESSION, "pppoeType": 3, **octets("unnumberedIpAddr", "10.0.0.8"), "unnumberedIpMask": 32,
                  "unnumberedNapt": 1},
     {"numbers": ["unnumberedIpMask", "unnumberedNapt"], "octets": octet_inputs("unnumberedIpAddr")}),
    ("setPppoe", {**TUNNEL_SESSION, "pppoeType": 4, "enable0": 1, "enable1": 1, "default_session": 0, "mtu1": 1500,
                  "destnet11": "10.0.0.2-10.0.0.9", "destnettype11": 1, "destnet14": "80", "destnettype14": 3},
     {"addresses": ["destnet11"], "port ranges": ["destnet14"]}),
    ("setPptpWizard", TUNNEL, {"numbers": ["silentTimeout", "wanmtu"], "switches": ["dialOnDemand"],
                               "octets": octet_inputs("wanip_") + octet_inputs("wansm_") + octet_inputs("wansv_")}),
]
NOT_PORT_RANGES = ["80-90-100", "-80", "80-", "0x50", "+80", "80 ", "70000", "-1", "80;90", "80--90"]
SPELLINGS = {"port ranges": NOT_PORT_RANGES, "numbers": NOT_NUMBERS, "switches": NOT_SWITCHES, "octets": NOT_OCTETS, "hex octets": NOT_HEX_OCTETS,
             "addresses": NOT_ADDRESSES}


@pytest.mark.parametrize("form, fields, inputs", FIELDS_OF_FORMS, ids=lambda value: str(value)[:24])
def test_every_number_and_address_is_taken_only_as_it_is_posted(web, form, fields, inputs):
    """A number is plain digits that its field holds, a switch 0 or 1, an address four dotted numbers
    (a range two): read any other way, a post would store a port, a pool or an address that the owner
    never typed. The whole post is refused and changes nothing."""
    web.patch({WAN + 4: ip(WAN_ADDRESS), CONNECTION_TYPE: u32(0)})
    assert web.post(form, fields).status == 302, form
    taken = []
    for kind, names in inputs.items():
        for name in names:
            for spelling in SPELLINGS[kind]:
                record, tables = web.router.record(), web.board.switch_tables()
                response = web.post(form, fields | {name: spelling})
                if response.status != 400 or web.router.record() != record or web.board.switch_tables() != tables:
                    taken.append((name, spelling, response.status))
    assert not taken, taken


def test_a_reference_dhcp_server_is_refused_unless_it_serves_the_lan(web):
    """Put in force at once, a pool that the LAN does not hold or two reservations of one PC would
    leave the PCs without an address, as the router's own page knows."""
    router = web.board.router
    conf, pid = router.read("/var/udhcpd.conf"), router.pid("udhcpd")
    refused = [POOL | {"dhcps_ippool_start": start, "dhcps_ippool_end": end}
               for start, end in [(1, 1), (200, 100), (0, 0), (255, 255), (0, 255)]]
    refused += [POOL | octets("dip_1_", "192.168.0.9") | octets("mac_1_", "2.a.b.c.d.e")
                | octets("dip_2_", address) | octets("mac_2_", mac)
                for address, mac in [("192.168.0.9", "2.a.b.c.d.e"), ("192.168.0.9", "2.a.b.c.d.f"),
                                     ("192.168.0.10", "2.a.b.c.d.e")]]
    refused += [POOL | octets("dip_1_", "192.168.1.9") | octets("mac_1_", "2.a.b.c.d.e")]
    for fields in refused:
        record = web.router.record()
        response = web.post("dhcpServerAdvance", fields)
        assert response.status == 400, fields
        assert web.router.record() == record, fields
        assert (router.read("/var/udhcpd.conf"), router.pid("udhcpd")) == (conf, pid), fields

    # The set-up wizard's LAN step neither moves the LAN away from the pool nor takes a pool outside it.
    lan = {**octets("lanip_", "10.0.0.1"), **octets("lansm_", "255.255.255.0")}
    assert web.post("setLan", lan | POOL | {"dhcps_ippool_start": 1, "dhcps_ippool_end": 1}).status == 400
    assert web.post("setLan", lan | {**octets("lansm_", "255.255.255.192"), **POOL}).status == 400
    assert web.post("setLan", lan | {**octets("lanip_", "10.0.0.0"), **POOL}).status == 400
    assert web.post("setLan", lan | POOL).status == 302

    # Two PCs, each of its own address, are served.
    two = POOL | octets("dip_1_", "192.168.0.9") | octets("mac_1_", "2.a.b.c.d.e") \
        | octets("dip_2_", "192.168.0.10") | octets("mac_2_", "2.a.b.c.d.f")
    assert web.post("dhcpServerAdvance", two).status == 302
    wait_for(lambda: "192.168.0.10" in router.read("/var/udhcpd.conf"), "the reservations in force")


def test_the_account_form_takes_a_password_whole_or_not_at_all(web):
    assert web.post("setUser", {"account": "owner3", "password": "p" * 15}).status == 302
    assert web.board.get("/", auth=("owner3", "p" * 15)).status != 401
    assert web.board.get("/", auth=("owner3", "p" * 14)).status == 401
    # The owner keeps the password that logs in.
    owner = ("owner3", "p" * 15)
    assert web.post("setUser", {"account": "owner3", "password": "q" * 20}, auth=owner).status == 400
    assert web.board.get("/", auth=("owner3", "p" * 15)).status != 401


RUNNING = ("udhcpd", "ez-ipupdate", "linuxigd", "dnrd")

# What each form puts in force before it saves: saved first, then posted again while flash refuses.
SAVED_THEN_REFUSED = {
    "dhcp off": ("dhcpServerAdvance", {"dhcps_switch": "on", "dhcps_ippool_start": 100, "dhcps_ippool_end": 199},
                 {"dhcps_ippool_start": 100, "dhcps_ippool_end": 199}),
    "dhcp on": ("dhcpServerAdvance", {}, {"dhcps_switch": "on", "dhcps_ippool_start": 20, "dhcps_ippool_end": 30}),
    "ddns off": ("setDdns", {"enable": 1, "username": "u", "password": "p"}, {"username": "a", "password": "b"}),
    "ddns on": ("setDdns", {}, {"enable": 1, "username": "a", "password": "b"}),
    "upnp off": ("setUpnp", {"enable": 1}, {"enable": 0}),
    "upnp on": ("setUpnp", {"enable": 0}, {"enable": 1}),
    "url rule off": ("setUrlFilter", {"string0": "example", "enable0": 1}, {"string0": "example"}),
    "url rule on": ("setUrlFilter", {}, {"string1": "other", "enable1": 1}),
    "route": ("setRouting", {"route0": "10.7.0.0", "mask0": "255.255.0.0", "gateway0": "192.168.0.7", "interface0": 1},
              {"route1": "10.9.0.0", "mask1": "255.255.0.0", "gateway1": "192.168.0.9", "interface1": 1}),
    "nat options": ("setNaptOpt", {"Enable_TCP_Weak_NAPT": 1}, {"Enable_LOOSE_UDP": 1}),
    "dos": ("setDos", {"ms": 0, "enable": 1, "Enable_SYN_1": 1, "Count_SYN_1": 40, "ignore_lan": 1}, {"ms": 0}),
    "blocked senders": ("setDosProc", {"ms": 0, "sipblock_enable": 1, "sipblock_prisontime": 30},
                        {"ms": 0, "sipblock_enable": 1, "sipblock_prisontime": 99}),
    "qos policies": ("setQos", {"ab_switch": 1, "http_switch": "low"}, {"ab_switch": 1, "port_1": 25}),
    "qos ports": ("setQos1", {"ab_switch": 1, "pq_flowctl_0": "Enable", "pq_inrl_2": "32M"}, {}),
    "rate limits": ("setRateLimit", {"ab_switch": 1, "apply_entry1": 1, "ip1": "192.168.0.5", "ipMask1": "255.255.255.255",
                                     "rate1": 3}, {"ab_switch": 1}),
    "ratio qos": ("setRatio_qos", {"enable": 1, "update": "Apply", "uprate": 50, "uprateUnit": 1},
                  {"enable": 1, "update": "Apply", "uprate": 900, "uprateUnit": 1}),
    "event log": ("setEventLog", {"smt": "Apply", "moduleId": 4, "enable": 1}, {"smt": "Apply", "moduleId": 4}),
    "protocol rows": ("setPbnat", {"protocol_0": 47, "IntIp_0": "192.168.0.5", "enabled_0": 1},
                      {"protocol_1": 50, "IntIp_1": "192.168.0.6", "enabled_1": 1}),
    "udp blocking": ("setUdpBlocking", {"enable": 1, "size": 5}, {"enable": 1, "size": 9}),
    "gateways": ("setAlg", {"FTP": 1, "FTPsip": "192.168.0.8"}, {"SIP": 1, "SIPsip": "192.168.0.9"}),
    "triggers": ("setSpecialApplication", {"n01": "a", "it01": 1, "ir01": "10", "ot01": 1, "os01": 5, "of01": 6,
                                           "e01": 1}, {"n02": "b", "it02": 1, "ir02": "20", "ot02": 1, "os02": 7,
                                                       "of02": 8, "e02": 1}),
    "time zone": ("setTZ", {"submit": "Save / Time Sync", "timeZone": "031+05:30"},
                  {"submit": "Save / Time Sync", "timeZone": "010-03:00"}),
    "pppoe": ("setPppoe", {"pppoeType": 1, "username0": "u", "password0": "p"},
              {"pppoeType": 1, "username0": "other", "password0": "p"}),
}
# The session is up when the refused post comes.
CONNECTED = {"pppoe": {PPPOE + 5: u8(3)}}


def in_force(web):
    running = {name for name in RUNNING if web.router.pid(name)}
    dialled = [web.page(f"flashGetPppoeParam(dialState{session})") for session in (0, 1)]
    return sorted(web.board.switch_tables().splitlines()), running, dialled


@pytest.mark.parametrize("case", SAVED_THEN_REFUSED)
def test_a_save_that_flash_refuses_leaves_in_force_what_was(web, case):
    """Every service that ran before runs again, and the switch holds what the settings put back
    ask for, not what the refused post asked for."""
    form, saved, refused = SAVED_THEN_REFUSED[case]
    web.patch({WAN + 4: ip(WAN_ADDRESS), CONNECTION_TYPE: u32(0)})
    wait_for(lambda: web.router.pid("udhcpd"), "the DHCP server")
    assert web.post(form, saved).status == 302
    web.patch(CONNECTED.get(case, {}))
    before, record = in_force(web), web.router.record()

    web.board.sim("flash-fault", "--erase-timeout")
    assert web.post(form, refused).status == 500
    assert web.router.record() == record
    assert in_force(web) == before

    # Nothing of the refused post reaches the switch with a later good save.
    web.board.sim("flash-fault")
    assert web.post("setNat", {}).status == 302
    assert in_force(web) == before


def test_a_refused_save_that_leaves_flash_empty_says_so(web):
    web.board.sim("flash-fault", "--stuck-word", 0x7FFF00)
    answer = web.post("setUpnp", {"enable": 1})
    assert answer.status == 500 and "which now holds none" in answer.text
    assert "those in use last until the router restarts" in web.board.console()

def bring_3g_up(web):
    web.router.start(["/bin/priority"])
    wait_for(lambda: web.router.exists("/var/run/ppp0.ready"), "the 3G link")


def unplug_and_wait_for_link_down(web):
    """Link-down ends by taking the multicast route of UPnP away."""
    console = len(web.board.console())
    web.board.sim("modem", "unplug")
    wait_for(lambda: "239.0.0.0" in web.board.console()[console:], "link-down")


def forwarded_to(web, text):
    """The switch's forwarding that names `text`, its routes left aside."""
    lines = web.board.switch_tables().splitlines()
    return [line for line in lines if text in line and not line.startswith("route:")]


ROUTE = {"route1": "10.8.0.0", "mask1": "255.255.0.0", "gateway1": "192.168.0.9", "interface1": 1}
NO_ROUTE = {"route1": "0.0.0.0", "mask1": "0.0.0.0", "gateway1": "0.0.0.0", "interface1": 0}


BEYOND_THE_ROUTE = [("setServerPort", {"wps20": 80, "wpf20": 80, "sp20": 80, "proto20": 0, "e20": 1,
                                        **octets("sip20", "10.8.0.6")}),
                     ("setDmz", {"enable": 1, **octets("ip", "10.8.0.7")}),
                     ("setAlg", {"FTP": 1, "FTPsip": "10.8.0.8"}),
                     ("setPbnat", {"protocol_0": 47, "IntIp_0": "10.8.0.5", "enabled_0": 1})]


def forward_beyond_the_route(web, link="wired"):
    """A virtual server, the DMZ, a gateway's server and a protocol row to hosts behind a LAN route,
    on a link that is up; returns what the switch forwards to them."""
    if link == "3g":
        bring_3g_up(web)
    else:
        web.patch({WAN + 4: ip(WAN_ADDRESS), CONNECTION_TYPE: u32(0)})
    assert web.post("setRouting", ROUTE).status == 302
    for form, fields in BEYOND_THE_ROUTE:
        assert web.post(form, fields).status == 302, form
    forwarded = sorted(forwarded_to(web, "10.8.0."))
    assert len(forwarded) == 4, web.board.switch_tables()
    return forwarded


def test_a_changed_route_takes_out_what_it_carried(web):
    """A host that the LAN no longer reaches is no longer forwarded to: not by a virtual server,
    the DMZ, a gateway's server or a protocol row."""
    forward_beyond_the_route(web)
    console = len(web.board.console())
    assert web.post("setRouting", NO_ROUTE).status == 302
    assert forwarded_to(web, "10.8.0.") == []
    said = web.board.console()[console:]
    for rule, host in [("virtual server of WAN port 80", "10.8.0.6"), ("DMZ host", "10.8.0.7"),
                       ("server of gateway 3", "10.8.0.8"), ("protocol-based NAT of IP protocol 47", "10.8.0.5")]:
        assert f"{rule}: {host} is not reached through the LAN, not forwarded" in said


def test_a_protocol_row_saved_on_a_3g_link_is_in_force_at_once_and_goes_with_the_link(web):
    """Link-down takes out what the link holds, also a row whose host a changed route left out."""
    bring_3g_up(web)
    assert web.post("setRouting", ROUTE).status == 302
    rows = {"protocol_0": 47, "IntIp_0": "192.168.0.5", "enabled_0": 1,
            "protocol_1": 50, "IntIp_1": "10.8.0.5", "enabled_1": 1}
    assert web.post("setPbnat", rows).status == 302
    assert forwarded_to(web, "protocol-nat") == ["protocol-nat: 47, 203.0.113.10, 192.168.0.5",
                                                 "protocol-nat: 50, 203.0.113.10, 10.8.0.5"]
    assert web.post("setRouting", NO_ROUTE).status == 302
    assert forwarded_to(web, "protocol-nat") == ["protocol-nat: 47, 203.0.113.10, 192.168.0.5"]

    unplug_and_wait_for_link_down(web)
    assert forwarded_to(web, "protocol-nat") == []
    assert "but never mind" not in web.board.console()


@pytest.mark.parametrize("link", ["wired", "3g"])
def test_a_route_added_back_puts_back_what_it_carries(web, link):
    """A change of routes decides again what is forwarded, both ways, on the link that is up."""
    forwarded = forward_beyond_the_route(web, link)
    assert web.post("setRouting", NO_ROUTE).status == 302
    assert forwarded_to(web, "10.8.0.") == []
    assert web.post("setRouting", ROUTE).status == 302
    assert sorted(forwarded_to(web, "10.8.0.")) == forwarded


LONGER_WAN_ROUTES = {
    "a /24 over the WAN inside a LAN /16": ({"route0": "10.8.0.0", "mask0": "255.255.255.0",
                                             "gateway0": "203.0.113.1", "interface0": 2}, "10.8.0."),
    "a host route over the WAN to a LAN host": ({"route0": "192.168.0.100", "mask0": "255.255.255.255",
                                                 "gateway0": "203.0.113.1", "interface0": 2}, "192.168.0.100"),
}


@pytest.mark.parametrize("case", LONGER_WAN_ROUTES)
def test_a_longer_route_over_the_wan_takes_out_what_it_leads_away(web, case):
    """The router takes the longest route that holds a host: a host behind a longer WAN route is not
    reached through the LAN, even inside a LAN route or the LAN itself."""
    route, host = LONGER_WAN_ROUTES[case]
    forward_beyond_the_route(web)
    assert web.post("setDmz", {"enable": 1, **octets("ip", "192.168.0.100")}).status == 302
    assert forwarded_to(web, host)
    console = len(web.board.console())
    assert web.post("setRouting", {**ROUTE, **route}).status == 302
    assert forwarded_to(web, host) == [], web.board.switch_tables()
    assert "is not reached through the LAN, not forwarded" in web.board.console()[console:]


def lan_route(network, mask, gateway="192.168.0.9", interface=1):
    return {"route0": network, "mask0": mask, "gateway0": gateway, "interface0": interface}


WAN_SUBNET_ROUTES = {
    "wired: the WAN subnet": ("wired", lan_route("198.51.100.0", "255.255.255.0"), "198.51.100.1"),
    "wired: wider than the WAN subnet": ("wired", lan_route("198.51.0.0", "255.255.0.0"), "198.51.100.1"),
    "3G: the link's subnet": ("3g", lan_route("203.0.113.8", "255.255.255.248"), "203.0.113.9"),
    "3G: wider than the link's subnet": ("3g", lan_route("203.0.113.0", "255.255.255.0"), "203.0.113.12"),
}


@pytest.mark.parametrize("case", WAN_SUBNET_ROUTES)
def test_a_lan_route_over_the_wan_links_subnet_forwards_nothing_into_it(web, case):
    """The router reaches its WAN link's own subnet and gateway over the link, whatever static route
    also holds them, so no rule forwards WAN traffic back into it."""
    link, route, host = WAN_SUBNET_ROUTES[case]
    if link == "3g":
        bring_3g_up(web)
    else:
        web.patch({WAN + 4: ip(WAN_ADDRESS, "255.255.255.0", "198.51.100.1"), CONNECTION_TYPE: u32(0)})
    assert web.post("setRouting", route).status == 302
    web.post("setDmz", {"enable": 1, **octets("ip", host)})
    web.post("setServerPort", {"wps20": 8080, "wpf20": 8080, "sp20": 80, "proto20": 0, "e20": 1,
                               **octets("sip20", host)})
    forwarding = [line for line in forwarded_to(web, host) if line.startswith(("dmz", "server-port"))]
    assert forwarding == [], web.board.switch_tables()


SECOND_SESSION = [("setDmz", {"ms": 1, "enable": 1, **octets("ip", "10.8.0.7")}, "DMZ host", "10.8.0.7"),
                  ("setServerPort", {"ms": 1, "wps20": 80, "wpf20": 80, "sp20": 80, "proto20": 0, "e20": 1,
                                     **octets("sip20", "10.8.0.6")}, "virtual server of WAN port 80", "10.8.0.6")]


def test_a_route_change_takes_out_and_puts_back_the_second_sessions_forwarding(web):
    """On a WAN of one session, what the forms put in for session 1 follows the routes as session 0's
    does: taken out with its console line, and put back with the route."""
    web.patch({WAN + 4: ip(WAN_ADDRESS), CONNECTION_TYPE: u32(0)})
    assert web.post("setRouting", ROUTE).status == 302
    for form, fields, _, _ in SECOND_SESSION:
        assert web.post(form, fields).status == 302, form
    forwarded = sorted(forwarded_to(web, "10.8.0."))
    assert len(forwarded) == 2 and all(line.split(": ")[1].startswith("1,") for line in forwarded), forwarded

    console = len(web.board.console())
    assert web.post("setRouting", NO_ROUTE).status == 302
    assert forwarded_to(web, "10.8.0.") == []
    said = web.board.console()[console:]
    for _, _, rule, host in SECOND_SESSION:
        assert f"{rule}: {host} is not reached through the LAN, not forwarded" in said

    assert web.post("setRouting", ROUTE).status == 302
    assert sorted(forwarded_to(web, "10.8.0.")) == forwarded


UNUSABLE_ROUTES = {
    "the default route over the LAN": lan_route("0.0.0.0", "0.0.0.0"),
    "the default route over the WAN": lan_route("0.0.0.0", "0.0.0.0", "203.0.113.9", 2),
    "a mask with a gap": lan_route("10.0.8.0", "255.0.255.0"),
    "a LAN gateway that is the router": lan_route("10.8.0.0", "255.255.0.0", "192.168.0.1"),
    "a LAN gateway that is the LAN broadcast": lan_route("10.8.0.0", "255.255.0.0", "192.168.0.255"),
    "a LAN gateway off the LAN": lan_route("10.8.0.0", "255.255.0.0", "10.1.1.1"),
    "a LAN gateway that is the WAN address": lan_route("10.8.0.0", "255.255.0.0", "203.0.113.10"),
    "a WAN gateway inside the LAN": lan_route("10.8.0.0", "255.255.0.0", "192.168.0.9", 2),
    "a WAN gateway that is the WAN address": lan_route("10.8.0.0", "255.255.0.0", "203.0.113.10", 2),
}


@pytest.mark.parametrize("case", UNUSABLE_ROUTES)
def test_a_route_that_no_router_uses_is_refused_and_changes_nothing(web, case):
    """The default route stays the link's, and a route that leads nowhere is neither stored nor
    programmed; also where flash would refuse the save."""
    bring_3g_up(web)
    assert web.post("setRouting", ROUTE).status == 302
    before, record = web.board.switch_tables(), web.router.record()
    assert "route: 0.0.0.0, 0.0.0.0, eth0, 203.0.113.9" in before
    for fault in ([], ["--erase-timeout"]):
        web.board.sim("flash-fault", *fault)
        assert web.post("setRouting", {**ROUTE, **UNUSABLE_ROUTES[case]}).status == 400
        assert web.router.record() == record
        assert web.board.switch_tables() == before
    web.board.sim("flash-fault")
    web.post("setDmz", {"enable": 1, **octets("ip", "10.1.8.7")})
    assert forwarded_to(web, "10.1.8.7") == []


REFUSED_ROUTE_CHANGES = {"deleted": (ROUTE, NO_ROUTE), "added": (NO_ROUTE, ROUTE)}


@pytest.mark.parametrize("fault", [["--erase-timeout"], ["--stuck-word", 0x7FFF00]], ids=["erase", "write"])
@pytest.mark.parametrize("change", REFUSED_ROUTE_CHANGES)
def test_a_refused_route_change_leaves_forwarding_as_it_was(web, change, fault):
    """What a route change took out or put in goes back with the routes, and the console says
    nothing of a change that was never saved."""
    saved, refused = REFUSED_ROUTE_CHANGES[change]
    forward_beyond_the_route(web)
    assert web.post("setRouting", saved).status == 302
    before, record = in_force(web), web.router.record()
    console = len(web.board.console())

    web.board.sim("flash-fault", *fault)
    assert web.post("setRouting", refused).status == 500
    assert web.router.record() == record
    assert in_force(web) == before
    assert "not forwarded" not in web.board.console()[console:]

    web.board.sim("flash-fault")
    assert web.post("setNat", {}).status == 302
    assert in_force(web) == before


def alg_of_session_0(web):
    return [line for line in web.board.switch_tables().splitlines() if line.startswith("alg: 0,")]


H323_SERVER = {"wps1": 1720, "wpf1": 1720, "sp1": 1720, "proto1": 0, "e1": 1, **octets("sip1", "192.168.0.9")}
REFUSED_SERVER_POSTS = {"pass-through": {"ms": 0}, "gateway server": {"ms": 0, **H323_SERVER}}


@pytest.mark.parametrize("fault", [["--erase-timeout"], ["--stuck-word", 0x7FFF00]], ids=["erase", "write"])
@pytest.mark.parametrize("post", REFUSED_SERVER_POSTS)
def test_a_refused_virtual_server_save_leaves_the_gateways_as_they_were(web, post, fault):
    """Putting the servers back programs the switch from the record and writes nothing into it: no
    pass-through switch turns on a gateway that the owner has turned off, and no server of the
    refused post stays in the gateways' list."""
    web.patch({WAN + 4: ip(WAN_ADDRESS), CONNECTION_TYPE: u32(0)})
    assert web.post("setAlg", {"FTP": 1, "FTPsip": "192.168.0.8"}).status == 302
    record, gateways = web.router.record(), alg_of_session_0(web)
    assert gateways and gateways[0].startswith("alg: 0, 0x8,")

    web.board.sim("flash-fault", *fault)
    assert web.post("setServerPort", REFUSED_SERVER_POSTS[post]).status == 500
    assert web.router.record() == record
    assert alg_of_session_0(web) == gateways

    web.board.sim("flash-fault")
    assert web.post("setNat", {}).status == 302
    assert web.router.record(ALG1 - 136, 40) == record[ALG1 - 136 :][:40]


@pytest.mark.parametrize("form, fields, name, value", [
    *[("setServerPort", SERVER_2, "ms", ms) for ms in ["1abc", " 0", "-0", "0x1", "+1"]],
    *[("setEventLog", {"smt": "Apply", "ms": 1, "enable": 1}, "moduleId", module)
      for module in ["4abc", " 4", "+4", "4.0"]],
], ids=lambda value: str(value)[:16])
def test_a_selector_is_the_plain_number_of_what_it_selects(web, form, fields, name, value):
    """Read from its leading digits, it chose a session or a log that the owner never named."""
    record = web.router.record()
    assert web.post(form, fields | {name: value}).status == 400
    web.expect_record(record, form)
