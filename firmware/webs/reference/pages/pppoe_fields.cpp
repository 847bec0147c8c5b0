#include "webs/reference/pages/pppoe_fields.h"

namespace qm7::reference {
namespace {

constexpr uint32_t smallestMtu = 576, largestMtu = 1492;

constexpr Option destinationKinds[] = {
    {0, "NONE"}, {1, "IP RANGE"}, {2, "DOMAIN"}, {3, "TCP PORT"}, {4, "UDP PORT"}};

}  // namespace

Fields accountFields(PppoeCfgParam& session) {
    return {field::text("username", session.username),
            field::password("password", session.password),
            field::text("serviceName", session.serviceName), field::text("acName", session.acName),
            field::number("mtu", session.mtu, 4, 0)};
}

Fields dialFields(PppoeCfgParam& session) {
    return {field::box("demand", session.demand),
            field::number("silentTimeout", session.silentTimeout, 8, 0),
            field::box("autoReconnect", session.autoReconnect)};
}

Fields blockFields(PppoeCfgParam& session) {
    return {field::octets("unnumberedIpAddr", session.unnumberedIpAddr),
            field::prefixLength("unnumberedIpMask", session.unnumberedIpMask)};
}

Fields destinationFields(PppoeCfgParam& session, size_t rule) {
    return {field::choice("destnettype", session.destnetType[rule], destinationKinds),
            field::text("destnet", session.destnet[rule])};
}

bool storeSession(const Request& request, PppoeCfgParam& session, std::string_view suffix) {
    if (!fitsFields(request, accountFields(session), suffix) ||
        !storeFields(request, dialFields(session), suffix)) {
        return false;
    }
    (void)storeFields(request, accountFields(session), suffix);
    Number(session.mtu).limit(smallestMtu, largestMtu);
    return true;
}

bool storeUnnumbered(const Request& request, PppoeCfgParam& session) {
    return storeFields(request, blockFields(session)) &&
           storeFields(request, {field::number("unnumberedNapt", session.unnumberedNapt)});
}

}  // namespace qm7::reference
