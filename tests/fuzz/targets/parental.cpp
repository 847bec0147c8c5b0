// What the parental controls read, apart from the proxy: bv.conf, and all that a PC's agent sends.
#include "fuzz/parental.h"

#include "base/file.h"
#include "base/strings.h"
#include "bvdpd/bvCheckOS.h"
#include "bvss/bvAVEnforcer.h"
#include "bvss/bvPages.h"
#include "bvss/bvURLFilter.h"
#include "bvss/bvdpMsgComposer.h"
#include "fuzz/harness.h"
#include "fuzz/router.h"
#include "libbvClientInfo/bvClientInfo.h"
#include "libbvcfg/bvcfg.h"
#include "webs/parental/report_text.h"

namespace qm7::fuzz {
namespace {

constexpr ClientIdentity neighbour{{192, 168, 0, 102}, {{2, 0, 0, 0, 0, 102}}};

UrlFilterConfig loadedSettings() {
    UrlFilterConfig config{};
    // The file is read anew on each call, so a call after a rewrite shows what the file holds now,
    // not what was loaded before.
    bvLoadUrlFilterConf(bvConfFile);
    require(CopyUrlConfToLocal(config) == 0, "the filter's settings can be had");
    return config;
}

ClientInfo recordOf(const Mac& mac) {
    ClientInfo client{};
    require(bvci_GetClient(mac, client) == 0, "a PC keeps its record");
    return client;
}

// Runs `act` with the PC and its neighbour in the client table.
template <typename Action>
void requirePcSpeaksForItself(Action act) {
    // Both PCs need a record before `act` runs: the neighbour's is compared byte for byte
    // afterwards, and the count of two shows that no message added a third client.
    bvci_SetPending(pcAddress, pcMac);
    bvci_SetPending(neighbour.ip, neighbour.mac);
    const ClientInfo before = recordOf(neighbour.mac);
    act();
    require(sameBytes(recordOf(neighbour.mac), before) && bvci_SizeClient() == 2,
            "a PC changes no record but its own");
    requireNoPlantedLine(routerReport(pcAddress), "the report");
}

// The input is bv.conf.
void configurationFile(std::string_view input) {
    startParentalControls(input);
    bvci_ReadClient(bvConfFile);
    const UrlFilterConfig config = loadedSettings();

    LanClient pc(pcAddress);
    RatingResult rating{};
    bvave_HookTrigger(pc);
    std::ignore = bvave_HookAction(pc, "www.example.test", "/", config);
    std::ignore = bvURLFilter(pc, {"/", "www.example.test"}, config, rating);
    requireNoPlantedMarkup(loginPage("www.example.test/"));
    requireNoPlantedMarkup(antiVirusPage(bvave_GetAVServerURL()));
    requireNoPlantedLine(routerReport(pcAddress), "the report");

    // Asked before the write, whose outcome must agree with it: a file that cannot be read must
    // make the write fail and must still equal the input.
    const bool isReadable = BvcfgFile(bvConfFile) != nullptr;
    bvci_SetExp({pcAddress, pcMac}, {1, 1});
    require(bvci_WriteClient(bvConfFile) == isReadable, "a file that can be read can be rewritten");
    require(isReadable || readFile(bvConfFile) == input, "a damaged file is left alone");
    require(sameBytes(loadedSettings(), config), "a rewritten file holds the same settings");
}

// Each line is "ENDPOINT?BODY", posted by the PC.
void endpoints(std::string_view input) {
    // The length of the input picks the mode, 11 bytes giving "1" and 10 giving "0", so both are
    // reached without a place for it in the input's format.
    startSampleControls({{"per_user_setting", input.size() % 2 ? "1" : "0"}});
    startServer();
    const auto installed = readFile(bvConfFile);
    UrlFilterConfig config{};
    CopyUrlConfToLocal(config);
    requirePcSpeaksForItself([&] {
        for (std::string_view line : splitLines(input)) {
            const auto [name, body] = cutAt(line, '?');
            post(concat("brisvane/", name), body);
        }
    });
    // The file may be rewritten by a post, so differing bytes are accepted as long as the settings
    // loaded from them are the same.
    require(readFile(bvConfFile) == installed || sameBytes(loadedSettings(), config),
            "no post changes the filter's settings");

    // The digests of the sample's two passwords.
    const bool knowsParent = contains(input, "d0e45878043844ffc41aac437e86b602");
    const bool knowsChild = contains(input, "1b7d5726533ab525a8760351e9b5e415");
    const ClientParental session = recordOf(pcMac).parental;
    // With neither digest in the input, the session must have no user name and no override. The
    // child's digest allows the name "child" but still no override, and the parent's allows any
    // outcome. A digest counts wherever it stands in the input, even in a line that is no logon.
    require(
        knowsParent || (session.superuserOverride == 0 &&
                        (session.userName.empty() || (knowsChild && session.userName == "child"))),
        "nobody logs on without the password");
}

// The input is a datagram from the PC, or the answer to a probe.
void discovery(std::string_view input) {
    const Bytes message = asBytes(input);
    startSampleControls();
    requirePcSpeaksForItself([&] {
        const ClientInfo before = recordOf(pcMac);
        // A result other than 0 means the datagram was not accepted, and then even the sender's
        // own record must stay as it was.
        if (bvdpx_ParseHSADRM(message, pcAddress) != 0) {
            require(sameBytes(recordOf(pcMac), before), "a foreign datagram changes nothing");
        } else {
            // A message accepted as a reply must be turned down by the parser of queries, so that
            // one datagram is never taken for both.
            require(bvdpx_ParseDQM(message) != 0, "no reply passes for a query");
        }
    });
    // These calls have no result to compare; they only have to get through whatever the input is.
    // They stand after the check on the two records, which therefore covers the reply parser alone
    // when a datagram is refused.
    bvdpx_PrepareDRM(pcAddress, "5.123", "700100");
    std::ignore = bvdpx_ParseDQM(message);
    isUnixReply(message, 0x1234);
}

const Target targets[] = {{"bv_conf", configurationFile},
                          {"parental_endpoints", endpoints},
                          {"parental_discovery", discovery}};

}  // namespace
}  // namespace qm7::fuzz
