#include "board/ppp_files.h"

#include <functional>

#include "base/encode.h"
#include "base/file.h"
#include "board/record_check.h"
#include "board/template_file.h"
#include "board/wan.h"

namespace qm7 {
namespace {

constexpr char controlCharacterMessage[] =
    "[Kestrin: board] a dialer setting holds a control character";

// A line break in a setting would add options to a file that pppd reads as root.
bool fitInLines(std::initializer_list<std::string_view> settings) {
    for (std::string_view setting : settings) {
        if (hasControlCharacter(setting)) {
            std::puts(controlCharacterMessage);
            return false;
        }
    }
    return true;
}

// The same refusal for one value of the 3G account, which goes in empty instead: the other values
// must still reach the dial, since the supervisor has no other copy of them.
std::string_view fitInLine(std::string_view setting) {
    return fitInLines({setting}) ? setting : std::string_view();
}

void reportFile(const std::string& path) {
    std::printf("pppd_start: fopen %s failed\n", path.c_str());
}

std::optional<std::string> readTemplate(const char* path) {
    auto text = readFile(path);
    if (!text) reportFile(path);
    return text;
}

bool write(const std::string& path, std::string_view content, mode_t mode = publicFile) {
    const bool written = replaceFile(path, content, mode);
    if (!written) reportFile(path);
    return written;
}

bool writeUnitFiles(unsigned unit, std::string_view pap, std::string_view chap,
                    std::string_view options) {
    return write(format("/var/ppp/pap%u", unit), pap, secretFile) &&
           write(format("/var/ppp/chap%u", unit), chap, secretFile) &&
           write(format("/var/ppp/options%u", unit), options);
}

std::string mtuLine(unsigned mtu) {
    return format("mtu %u mru %u\n", mtu, mtu);
}

std::string idleLine(unsigned seconds) {
    return format("idle %u\n", seconds);
}

const char* persistLine(uint8_t autoReconnect) {
    return autoReconnect == 1 ? "persist\n" : "nopersist\n";
}

std::string wordOrAny(std::string_view value) {
    return value.empty() ? "*" : pppdWord(value);
}

bool writeAccountSecrets(const char* path) {
    const PppCfgParam account = pRomeCfgParam->pppCfgParam;
    const std::string_view number = fitInLine(account.dial_number);

    // priority finds the dial number and the account by line number: keep this order.
    std::string lines = "# Secrets for authentication using CHAP\n";
    lines += concat("# dial_number : ", number.empty() ? "#777" : number, "\n");
    lines += "# client  server     secrets    IP\n";
    lines += concat(" ", wordOrAny(fitInLine(account.username)), " \t ",
                    wordOrAny(fitInLine(account.server)), " \t ",
                    wordOrAny(fitInLine(account.password)), " \t *\n");
    return write(path, lines, secretFile);
}

std::string pppoeOptions(std::string_view optionsTemplate, const PppoeCfgParam& session) {
    std::string options = fillTemplate(optionsTemplate, [&](const std::string& line) {
        if (line.starts_with("mtu")) return mtuLine(session.mtu);
        if (line.starts_with("user")) return concat("user ", pppdWord(session.username), "\n");
        return line;
    });

    const bool multiple = wanType() == CONNTYPE_MULTIPLE_PPPOE;
    if (wanType() == CONNTYPE_UNNUMBERED_PPPOE || (multiple && session.lanType == 1)) {
        options += concat(session.unnumberedIpAddr.str(), ":0.0.0.0\n");
    }
    options += idleLine(session.silentTimeout);
    if (!session.serviceName.empty()) {
        options += concat("service_name ", pppdQuoted(session.serviceName), "\n");
    }
    if (!session.acName.empty()) options += concat("ac_name ", pppdQuoted(session.acName), "\n");
    options += multiple && session.defaultSession != 1 ? "nodefaultroute\n" : "defaultroute\n";
    return options + persistLine(session.autoReconnect);
}

bool writeTunnelFiles(const char* templatePath, const TunnelCfgParam& tunnel, unsigned unit) {
    const auto optionsTemplate = readTemplate(templatePath);
    if (!optionsTemplate || !fitInLines({tunnel.username, tunnel.password})) return false;

    const std::string user = pppdWord(tunnel.username);
    const std::string password = pppdWord(tunnel.password);
    const std::string options =
        concat(fillTemplate(*optionsTemplate, std::identity()), mtuLine(tunnel.mtu), "name ", user,
               "\nremotename NTDOMAIN\n", idleLine(tunnel.silentTimeout), "defaultroute\n",
               persistLine(tunnel.autoReconnect));
    return writeUnitFiles(
        unit, concat(user, " * ", password, "\n"),
        concat("NTDOMAIN ", user, " ", password, "\n", user, " NTDOMAIN ", password, "\n"),
        options);
}

std::string l2tpdConfiguration(const TunnelCfgParam& tunnel) {
    return concat("[lac test]\nlns=", tunnel.svAddr.str(),
                  "\n"
                  "pppoptfile = /etc/config/l2tpd-pppd.conf\n"
                  "length bit = yes\n"
                  "redial = no\n"
                  "autodial = yes\n");
}

std::string l2tpdPppOptions(const TunnelCfgParam& tunnel) {
    const unsigned mtu = tunnel.mtu;
    return concat("user ", pppdWord(tunnel.username), "\nasyncmap 0\nnoauth\ndefaultroute\n",
                  persistLine(tunnel.autoReconnect), format("mru %u\nmtu %u\n", mtu, mtu));
}

}  // namespace

int ppp_init() {
    if (checkReadable(__func__, TabId::Ppp, &pRomeCfgParam->pppCfgParam) != 0) return 1;
    const bool papWritten = ppp_pap_secrets();
    return ppp_chap_secrets() && papWritten ? 0 : 1;
}

bool ppp_pap_secrets() {
    return writeAccountSecrets(papSecretsFile);
}

bool ppp_chap_secrets() {
    return writeAccountSecrets("/var/ppp/chap-secrets");
}

bool writePppoeFiles(unsigned session) {
    const PppoeCfgParam row = pppoeRow(session);
    const auto optionsTemplate = readTemplate("/etc/ppp.options");
    if (!optionsTemplate ||
        !fitInLines({row.username, row.password, row.serviceName, row.acName})) {
        return false;
    }
    const std::string secret = concat(pppdWord(row.username), " * ", pppdWord(row.password));
    return writeUnitFiles(session, secret, secret, pppoeOptions(*optionsTemplate, row));
}

bool writePptpFiles(unsigned unit) {
    return writeTunnelFiles("/etc/pptp.options", pRomeCfgParam->pptpCfgParam, unit);
}

bool writeL2tpFiles(unsigned unit) {
    const TunnelCfgParam& tunnel = pRomeCfgParam->l2tpCfgParam;
    return writeTunnelFiles("/etc/l2tp.options", tunnel, unit) &&
           write("/var/l2tpd.conf", l2tpdConfiguration(tunnel)) &&
           write("/var/l2tpd-pppd.conf", l2tpdPppOptions(tunnel));
}

}  // namespace qm7
