// The report endpoint: a security agent fetches the router's report or files its own PC's.
#include <cstdio>

#include "base/strings.h"
#include "libbvClientInfo/bvClientInfo.h"
#include "libbvClientInfo/bvIPMAC.h"
#include "libbvcfg/bvcfg.h"
#include "webs/http/decode.h"
#include "webs/parental/endpoint.h"
#include "webs/parental/report_text.h"

namespace qm7 {
namespace {

constexpr std::string_view answerEnd = "\r\n\r\n";

struct ScanNumber {
    std::string_view key;
    Be32 ClientVA::*field;
};

constexpr ScanNumber scanNumbers[] = {
    {"MSPATCH_COUNT", &ClientVA::msPatchCount},   {"TROJAN_COUNT", &ClientVA::trojanCount},
    {"NETSHARE_COUNT", &ClientVA::netShareCount}, {"AVSOFT_COUNT", &ClientVA::avSoftCount},
    {"SPYWARE_COUNT", &ClientVA::spywareCount},   {"SCAN_DATE", &ClientVA::scanDate},
};

// The caller's fields, decoded. One that does not decode spoils the whole post, which is then
// refused: no part of it is stored cut or as it came.
class PostedFields {
public:
    explicit PostedFields(const EndpointCall& call) : call_(call) {}

    bool spoilt() const { return spoilt_; }

    // Nothing when the field is missing. At most `limit` characters, counted as they were posted.
    std::optional<std::string> decoded(std::string_view key, size_t limit = SIZE_MAX) {
        const auto posted = call_.value(key);
        if (!posted) return std::nullopt;
        auto text = strdecode(encodedPrefix(*posted, limit));
        if (!text) spoilt_ = true;
        return text.value_or("");
    }
    // False when the field is missing; the slot is then empty.
    template <size_t N>
    bool decodeInto(Text<N>& slot, std::string_view key) {
        const auto text = decoded(key, slot.capacity);
        slot = text.value_or("");
        return text.has_value();
    }

private:
    const EndpointCall& call_;
    bool spoilt_ = false;
};

std::optional<ClientIdentity> postedIdentity(PostedFields& posted) {
    const auto ip = posted.decoded("IP"), mac = posted.decoded("MAC");
    ClientIdentity identity{};
    if (!posted.decodeInto(identity.hostName, "HostName") || !ip || !mac) return std::nullopt;
    // Only a plain dotted address can be the caller's; anything else reads as none.
    identity.ip = Ipv4::parse(*ip).value_or(Ipv4{});
    StrToMac(*mac, identity.mac);
    return identity;
}

std::optional<ClientVA> postedScan(PostedFields& posted) {
    ClientVA scan{};
    for (const auto& [key, field] : scanNumbers) {
        const auto number = posted.decoded(key);
        if (!number) return std::nullopt;
        scan.*field = static_cast<uint32_t>(leadingNumber(*number));
    }
    for (size_t i = 0; i < MsgVA.size(); ++i) {
        auto& list = scan.lists[i];
        posted.decodeInto(list, MsgVA[i]);
        // A finding without its ";" may have been cut short.
        const size_t lastEnd = list.view().rfind(';');
        list = list.view().substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd + 1);
    }
    return scan;
}

// A PC speaks only for itself, under the address and the MAC that it asks from.
bool isCaller(const ClientIdentity& identity, const EndpointCall& call) {
    return identity.ip == call.peer && LanClient(call.peer).mac() == identity.mac;
}

std::string refuse(std::string_view operation) {
    return concat(operation, " FAIL", answerEnd);
}

std::string saveAndConfirm(std::string_view operation) {
    bvci_WriteClient(bvConfFile);
    return concat(operation, " SUCCESS", answerEnd);
}

EndpointReply putScan(const EndpointCall& call) {
    constexpr std::string_view operation = "SetVA";
    PostedFields posted(call);
    const auto identity = postedIdentity(posted);
    if (!identity) return std::nullopt;
    if (posted.spoilt() || !isCaller(*identity, call)) return refuse(operation);
    if (ClientInfo client; bvci_GetClient(identity->mac, client) != 0) {
        std::puts("there is no such client record in client information table, just return");
        return std::nullopt;
    }
    const auto scan = postedScan(posted);
    if (!scan) return std::nullopt;
    if (posted.spoilt()) return refuse(operation);
    return bvci_SetVA(*identity, *scan) == 0 ? saveAndConfirm(operation) : refuse(operation);
}

EndpointReply setReportException(const EndpointCall& call) {
    constexpr std::string_view operation = "SetException";
    PostedFields posted(call);
    const auto identity = postedIdentity(posted);
    const auto choice = identity ? call.value("CHK") : std::nullopt;
    if (!choice) return std::nullopt;
    if (posted.spoilt() || !isCaller(*identity, call)) return refuse(operation);

    ClientInfo client;
    ClientExp flags = bvci_GetClient(identity->mac, client) == 0
                          ? client.exp
                          : bvci_ReadClientExp(bvConfFile, identity->mac);
    if (choice == "OKSEE") flags.report = 0;
    if (choice == "NOSEE") flags.report = 1;
    return bvci_SetExp(*identity, flags) == 0 ? saveAndConfirm(operation) : refuse(operation);
}

}  // namespace

EndpointReply get_report(const EndpointCall& call) {
    const auto action = call.value("action");
    if (!action) return std::nullopt;
    if (action == "get") return routerReport(call.peer);
    if (action == "put") return putScan(call);
    if (action == "chk") return setReportException(call);
    return concat("UNKNOWN", answerEnd);
}

}  // namespace qm7
