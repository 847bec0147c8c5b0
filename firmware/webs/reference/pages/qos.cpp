// The hardware QoS page, with one form for port numbers and one for the switch's ports.
#include "board/qos.h"

#include "rtl8651/rtl8651.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

// The owner chooses the port number of a row that has an input for it.
struct Policy {
    const char *label, *radio, *portInput;
};

constexpr Policy policies[qosPolicyRows] = {
    {"FTP", "ftp_switch"},
    {"HTTP", "http_switch"},
    {"TELNET", "telnet_switch"},
    {"SMTP", "smtp_switch"},
    {"POP3", "pop3_switch"},
    {nullptr, "specific_1", "port_1"},
    {nullptr, "specific_2", "port_2"},
    {nullptr, "specific_3", "port_3"},
};

constexpr Option priorities[] = {{1, "High"}, {0, "Low"}};
constexpr Option flowControls[] = {{1, "Enable"}, {0, "Disable"}};
constexpr Option bandwidths[] = {{0, "Full"}, {9, "32M"}, {8, "16M"},  {7, "8M"},   {6, "4M"},
                                 {5, "2M"},   {4, "1M"},  {3, "512K"}, {2, "256K"}, {1, "128K"}};

constexpr uint8_t incoming = 1, outgoing = 0;
constexpr uint32_t noLimit = 0;

QosCfgParam& policyRow(size_t index) {
    return pRomeCfgParam->qosCfgParam[index];
}

QosCfgParam& portRow(size_t port) {
    return pRomeCfgParam->qosCfgParam[qosPolicyRows + port];
}

Fields portFields(QosCfgParam::PortBased& port) {
    return {field::word("pq_priority_", port.isHigh, priorities, 1),
            field::word("pq_flowctl_", port.enableFlowCtrl, flowControls, 1),
            field::word("pq_inrl_", port.inRL, bandwidths, 1),
            field::word("pq_outrl_", port.outRL, bandwidths, 1)};
}

void openForm(Request& request, const char* form, int number, const char* heading,
              const QosCfgParam& firstRow) {
    request.print("<form method=\"get\" action=\"/goform/%s\" name=qosform%d>\n<h3>%s</h3>\n", form,
                  number, heading);
    writeCheckbox(request, "ab_switch", firstRow.qosType & qosSwitchedOn);
    request.write("Enable\n<table>\n");
}

void writePolicy(Request& request, const Policy& policy, QosCfgParam::PolicyBased& stored) {
    request.print("<tr>\n%s", valueCell);
    if (policy.portInput) {
        writeInput(request, field::number(policy.portInput, stored.portNumber));
    } else {
        request.write(policy.label);
    }
    request.print(
        "</td>\n<td bgColor=#ddeeff><input type=radio name=%s value=high %s></td>\n"
        "<td bgColor=#ddeeff><input type=radio name=%s value=low %s></td>\n</tr>\n",
        policy.radio, stored.isHigh == 1 ? "checked" : " ", policy.radio,
        stored.isHigh == 0 ? "checked" : " ");
}

// Whether the form's switch is on.
bool storeSwitch(const Request& request, QosCfgParam& firstRow) {
    const bool on = request.text("ab_switch") == "1";
    firstRow.qosType = on ? firstRow.qosType | qosSwitchedOn : firstRow.qosType & ~qosSwitchedOn;
    return on;
}

void resetPort(uint32_t port) {
    rtl8651_setFlowControl(port, 0);
    rtl8651_setPortPriorityQueue(port, 0);
    rtl8651_setEthernetPortBandwidthControl(port, incoming, noLimit);
    rtl8651_setEthernetPortBandwidthControl(port, outgoing, noLimit);
}

void programPort(uint32_t port) {
    const QosCfgParam::PortBased& stored = portRow(port).un.port_based;
    rtl8651_setPortPriorityQueue(port, stored.isHigh);
    rtl8651_setFlowControl(port, stored.enableFlowCtrl);
    rtl8651_setEthernetPortBandwidthControl(port, incoming, stored.inRL);
    rtl8651_setEthernetPortBandwidthControl(port, outgoing, stored.outRL);
}

// The ports as the stored settings say, as after a failed save.
void putPortsInForce() {
    const bool on = (portRow(0).qosType & qosSwitchedOn) != 0;
    for (uint32_t port = 0; port < qosPortRows; ++port) {
        if (on) {
            programPort(port);
        } else {
            resetPort(port);
        }
    }
}

void putPoliciesInForce() {
    rtl8651_flushPolicyBasedQoS();
    qos_addPolicies();
}

// A bandwidth that the driver refuses is not kept.
void setPort(const Request& request, uint32_t port) {
    QosCfgParam::PortBased& stored = portRow(port).un.port_based;
    const QosCfgParam::PortBased before = stored;
    (void)storeFields(request, portFields(stored), std::to_string(port));  // Checked first.
    rtl8651_setPortPriorityQueue(port, stored.isHigh);
    rtl8651_setFlowControl(port, stored.enableFlowCtrl);
    if (rtl8651_setEthernetPortBandwidthControl(port, incoming, stored.inRL) != 0) {
        stored.inRL = before.inRL;
    }
    if (rtl8651_setEthernetPortBandwidthControl(port, outgoing, stored.outRL) != 0) {
        stored.outRL = before.outRL;
    }
}

}  // namespace

int asp_qos(Request& request, const Arguments&) {
    openForm(request, "asp_setQos", 1, "Hardware QoS by Application", policyRow(0));
    for (size_t row = 0; row < qosPolicyRows; ++row) {
        const Policy& policy = policies[row];
        if (row == 0 || (policy.portInput && !policies[row - 1].portInput)) {
            writeHeadings(request, {policy.portInput ? "Specific Port#" : "Protocol",
                                    "High Priority", "Low Priority"});
        }
        writePolicy(request, policy, policyRow(row).un.policy_based);
    }
    closeForm(request);

    openForm(request, "asp_setQos1", 2, "Hardware QoS by device port number", portRow(0));
    writeHeadings(request, {"Port #", "Priority", "Flow Control", "Incoming Rate Limit",
                            "Outgoing Rate Limit"});
    for (unsigned port = 0; port < qosPortRows; ++port) {
        request.print("<tr>%sPort %u</td>\n", valueCell, port);
        writeInputCells(request, portFields(portRow(port).un.port_based), std::to_string(port));
        request.write("</tr>\n");
    }
    closeForm(request);
    return 0;
}

// The port input of a policy row, or none.
Fields policyPortFields(size_t row) {
    if (!policies[row].portInput) return {};
    return {field::number(policies[row].portInput, policyRow(row).un.policy_based.portNumber)};
}

void asp_setQos(Request& request) {
    for (size_t row = 0; row < qosPolicyRows; ++row) {
        if (!fitsFields(request, policyPortFields(row))) return refuseValue(request);
    }
    const bool on = storeSwitch(request, policyRow(0));
    for (size_t row = 0; on && row < qosPolicyRows; ++row) {
        QosCfgParam::PolicyBased& stored = policyRow(row).un.policy_based;
        stored.isHigh = request.text(policies[row].radio) != "low";
        (void)storeFields(request, policyPortFields(row));
    }
    putPoliciesInForce();
    saveAndRedirect(request, TabId::Qos, "qos.asp", putPoliciesInForce);
}

void asp_setQos1(Request& request) {
    for (uint32_t port = 0; port < qosPortRows; ++port) {
        if (!fitsFields(request, portFields(portRow(port).un.port_based), std::to_string(port))) {
            return refuseValue(request);
        }
    }
    const bool on = storeSwitch(request, portRow(0));
    for (uint32_t port = 0; port < qosPortRows; ++port) {
        if (on) {
            setPort(request, port);
        } else {
            resetPort(port);
        }
    }
    saveAndRedirect(request, TabId::Qos, "qos.asp", putPortsInForce);
}

}  // namespace qm7::reference
