#include "priority/dialer_files.h"

#include <cstdio>

#include "base/encode.h"
#include "base/file.h"

namespace qm7 {
namespace {

// Filled with the card's name, product and vendor, its port, and the speed lines.
constexpr char peerTemplate[] =
    "# /var/evdo is created by Priority \n"
    "# Every dial writes it anew.\n\n"
    "# Communicate over the named device. \n"
    "# DEVICE NAME : %s\n"
    "# DEVICE PID  : %s\n"
    "# DEVICE VID  : %s\n"
    "%s\n\n"
    "# Serial port line speed\n"
    "# 38400\n"
    "# 57600\n"
    "%s# 460800\n"
    "# 921600\n\n"
    "# Comtrol character handling\n"
    "#asyncmap 0x00000000\n"
    "#escape FF\n\n"
    "file /etc/ppp/evdo-options\n\n"
    "# This script would typically use the chat program to dial \n"
    "# the modem and start the remote ppp session.\n"
    "connect '/bin/chat -v -f /etc/ppp/evdo-connect-chat'\n\n"
    "# \n"
    "disconnect '/bin/chat -v -f /etc/ppp/evdo-disconnect-chat'\n";

constexpr char generalOptions[] = R"(# General options for making EVDO connections
# Revision 1
# Change this line to 'defaultrouter' if you want to use the EVDO link
# as your gateway

defaultroute

# Comment this line out to let pppd background itself.
nodetach

# Turn this on to see all the PPP negotiations
#debug

# *** Below this line you probably won't need to change.
# mru 542

# Limit the MTU (workaround for an oddity in the VPN)
mtu 1500

# Use hardware flow control
crtscts

# lcp-echo-interval 20
# lcp-echo-failure 10
noauth
#login

# Let the phone figure out all the IP addresses
noipdefault
ipcp-accept-local
ipcp-accept-remote

# No ppp compression
#novj
#novjccomp

# For sanity, keep a lock on the serial line
lock

# Get DNS IP address form ISP
usepeerdns

# using the modem control lines
modem

#reconnectpersist
#holdoff 15

)";

// Filled with the signal query and the number.
constexpr char connectTemplate[] =
    "# Boilerplate\n"
    "# Initialises the modem and dials.\n"
    "# Date: 2005-10-14\n"
    "#\n"
    "ECHO\t\tON\n"
    "ABORT\t\t'BUSY'\n"
    "ABORT\t\t'NO ANSWER'\n"
    "ABORT\t\t'NO CARRIER'\n"
    "ABORT\t\t'NO DIALTONE'\n"
    "ABORT\t\t'\\nRINGING\\r\\n\\r\\nRINGING\\r'\n"
    "SAY\t\t\"EVDO modem init: press <crtl>-C to disconnect\"\n\n"
    "# Wake up the modem\n"
    "#\n"
    "TIMEOUT\t\t30\n"
    "''\t\t'AT'\n\n"
    "# Reset to the factory defaults\n"
    "SAY\t\t\"\\n + Reseting Modem\"\n"
    "#\tOK\t\t'ATE0V1'\n"
    "#\tOK\t\t'AT$QCMDR=3'\n"
    "#\tOK\t\t'AT&FZ'\n"
    "#\tOK\t\t'AT'\n"
    "ABORT\t\t'ERROR'\n\n"
    "SAY\t\t\"\\n + The modem should say OK\"\n"
    "OK\t\t'AT'\n"
    "SAY\t\t\"\\n + Initialing Modem\"\n"
    "OK\t\t'ATE0V1&F&D2&C1&C2S0=0'\n"
    "OK\t\t'ATE0'\n"
    "OK\t\t'ATS7=60'\n"
    "OK\t\t'ATS0=0'\n\n"
    "SAY\t\t\"\\n + Initialing Modem\"\n"
    "OK\t\t'AT'\n"
    "OK\t\t'ATE0V1'\n"
    "OK\t\t'ATS7=60'\n\n"
    "# APBW don't support AT+CSQ\n"
    "SAY\t\t\"\\n + To check signal of Modem\"\n"
    "OK\t\t'%s'\n\n"
    "SAY\t\t\"\\n + Dialing up EVDO now\"\n"
    "OK\t\t'ATD%s'\n\n"
    "SAY\t\t\"\\n + requesting data connection\"\n"
    "SAY\t\t\"\\n + connected\"\n"
    "CONNECT\t\t''\n"
    "SAY\t\t\"\\n + starting LCP protocol\"\n";

constexpr char disconnectScript[] =
    "#\n"
    "# chatscript to tidy up a 1xEVDO phone when we are done with it.\n"
    "#\n"
    "# Revision 1\n\n"
    "# Boilerplate\n"
    "#\n"
    "ABORT\t\tBUSY\n"
    "ABORT\t\tERROR\n"
    "ABORT\t\t'NO DIALTONE'\n"
    "TIMEOUT\t\t5\n\n"
    "# Get some attention\n"
    "''\t\t'+++\\c'\n"
    "SAY\t\t\" + sending break\"\n\n"
    "# Hang up data connection\n"
    "#\n"
    "''\t\t'ATH'\n"
    "SAY\t\t\"\\n + dropping data connection\"\n\n"
    "# Disconnect from 1xEVDO\n"
    "SAY\t\t\"\\n + disconnecting from 1xEVDO\"\n"
    "OK\t\t'\\c'\n"
    "SAY\t\t\"\\n + disconnected.\"";

const char* speedLines(int tty) {
    switch (tty) {
        case 0: return "115200\n# 230400\n";
        case 2: return "# 115200\n230400\n";
        default: return "";
    }
}

void ppp_peers(const Card& card) {
    const std::string text =
        format(peerTemplate, card.name.str().c_str(), card.product.str().c_str(),
               card.vendor.str().c_str(), card.port().c_str(), speedLines(card.tty));
    if (!replaceFile("/var/ppp/evdo", text)) std::puts("Priority: can not write to /var/ppp/evdo");
}

void ppp_options(const DialAccount& account) {
    const char* lineEnd = account.isStored ? "\n" : "\n\n";
    const std::string text = concat(generalOptions, "user ", pppdWord(account.user), lineEnd,
                                    "password ", pppdWord(account.password), lineEnd);
    (void)replaceFile("/var/ppp/evdo-options", text, secretFile);
}

void ppp_disconnect_chat() {
    (void)replaceFile("/var/ppp/evdo-disconnect-chat", disconnectScript);
}

void ppp_connect_chat(const Card& card, const DialAccount& account) {
    const char* signalQuery = card.name == "Fusion-UMTS" ? "AT+CSQ" : "AT+CSQ?";
    (void)replaceFile("/var/ppp/evdo-connect-chat",
                      format(connectTemplate, signalQuery, chatEscape(account.number).c_str()));
}

}  // namespace

void writeDialerFiles(const Card& card, const DialAccount& account) {
    ppp_peers(card);
    ppp_options(account);
    ppp_disconnect_chat();
    ppp_connect_chat(card, account);
}

}  // namespace qm7
