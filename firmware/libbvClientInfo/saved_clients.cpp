// The exception flags of the client table, kept in the configuration file across restarts.
#include <algorithm>

#include "base/file.h"
#include "base/strings.h"
#include "libbvClientInfo/bvClientInfo.h"
#include "libbvClientInfo/bvIPMAC.h"
#include "libbvcfg/bvcfg.h"

namespace qm7 {
namespace {

constexpr std::string_view clientModule = "clientinfo";
constexpr int maxSavedClients = 4096;  // A damaged count must not keep a daemon from starting.

struct SavedClient {
    Mac mac;
    ClientExp exp;
};

std::string keyOf(int index, const char* field) {
    return format("client%d_%s", index, field);
}

int numberAt(const bvcfg_handle* file, std::string_view key) {
    return leadingNumber(bvcfg_get_param_value(file, clientModule, key).value_or(""));
}

std::vector<SavedClient> readSaved(const bvcfg_handle* file) {
    std::vector<SavedClient> saved;
    const int count = std::min(numberAt(file, "count"), maxSavedClients);
    for (int index = 0; index < count; ++index) {
        const auto macText = bvcfg_get_param_value(file, clientModule, keyOf(index, "mac"));
        if (!macText) continue;
        const auto flag = [&](const char* field) {
            return static_cast<uint8_t>(std::clamp(numberAt(file, keyOf(index, field)), 0, 255));
        };
        saved.push_back({Mac{}, {flag("expfilter"), flag("expreport")}});
        StrToMac(*macText, saved.back().mac);
    }
    return saved;
}

void writeSaved(bvcfg_handle* file, const std::vector<SavedClient>& saved) {
    const auto set = [&](std::string_view key, std::string_view value) {
        bvcfg_set_param_value(file, clientModule, key, value);
    };
    bvcfg_del_module(file, clientModule);
    int count = 0;
    for (const auto& [mac, exp] : saved) {
        if (exp.filter == 0 && exp.report == 0) continue;
        set(keyOf(count, "mac"), MacToStr(mac));
        set(keyOf(count, "expreport"), std::to_string(exp.report));
        set(keyOf(count, "expfilter"), std::to_string(exp.filter));
        ++count;
    }
    set("count", std::to_string(count));
}

}  // namespace

int bvci_ReadClient(const std::string& path) {
    for (const auto& [mac, exp] : readSaved(BvcfgFile(path))) {
        if (bvci_SetPending(Ipv4{}, mac) == 0) bvci_SetExp({Ipv4{}, mac}, exp);
    }
    return 0;
}

ClientExp bvci_ReadClientExp(const std::string& path, const Mac& mac) {
    const auto saved = readSaved(BvcfgFile(path));
    const auto found = std::ranges::find(saved, mac, &SavedClient::mac);
    return found != saved.end() ? found->exp : ClientExp{};
}

bool bvci_WriteClient(const std::string& path) {
    if (!fileExists(path)) return false;
    const BvcfgFile file(path, BvcfgMode::Write);
    if (!file) return false;

    std::vector<SavedClient> clients;
    for (const ClientInfo& client : bvci_GetClientsFrom()) {
        clients.push_back({client.identity.mac, client.exp});
    }
    if (clients.empty()) return true;
    for (const SavedClient& saved : readSaved(file)) {
        const bool known = std::ranges::count(clients, saved.mac, &SavedClient::mac) > 0;
        if (!known) clients.push_back(saved);
    }
    writeSaved(file, clients);
    return bvcfg_flush(file) == 0;
}

}  // namespace qm7
