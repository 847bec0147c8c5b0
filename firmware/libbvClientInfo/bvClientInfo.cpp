#include "libbvClientInfo/bvClientInfo.h"

#include <sys/mman.h>
#include <sys/shm.h>

#include <cstdio>

#include "base/semaphore.h"
#include "libbvClientInfo/bvIPMAC.h"
#include "libbvClientInfo/client_table.h"
#include "platform/clock.h"

namespace qm7 {
namespace {

ClientTable* gpTable;
SemLock tableLock{.key = clientTableKey + 1};

bool setup_pool() {
    if (gpTable) return true;
    void* const wanted = reinterpret_cast<void*>(uintptr_t{clientTableAddress});
    const int id = shmget(clientTableKey, sizeof(ClientTable), IPC_CREAT | 0666);
    if (id < 0) return false;

    // The place is claimed first and then replaced: an emulator refuses to attach at a fixed
    // address otherwise, and replacing it unclaimed could destroy another mapping.
    void* const place =
        mmap(wanted, sizeof(ClientTable), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (place != wanted || shmat(id, wanted, SHM_REMAP) != wanted) {
        if (place != MAP_FAILED) munmap(place, sizeof(ClientTable));
        return false;
    }
    gpTable = static_cast<ClientTable*>(wanted);
    return true;
}

// The table for the length of one operation. Whoever first holds the lock formats it.
class LockedTable {
public:
    LockedTable() : guard_(tableLock), usable_(guard_ && setup_pool()) {
        if (usable_ && !gpTable->isFormatted()) gpTable->format();
    }

    explicit operator bool() const { return usable_; }
    ClientTable* operator->() const { return gpTable; }

    ClientInfo* find(const Mac& mac) const { return usable_ ? gpTable->find(mac) : nullptr; }
    std::vector<ClientInfo*> newestFirst() const {
        return usable_ ? gpTable->newestFirst() : std::vector<ClientInfo*>{};
    }

private:
    SemGuard guard_;
    bool usable_;
};

enum class HostName { Keep, Replace };

template <typename Write>
int store(const ClientIdentity& identity, HostName hostName, Write write) {
    const LockedTable table;
    if (!table) return -1;
    ClientInfo* client = table->find(identity.mac);
    if (!client) client = table->add(identity);
    if (!client) return -1;
    client->identity.ip = identity.ip;
    if (hostName == HostName::Replace) client->identity.hostName = identity.hostName;
    write(*client);
    return 0;
}

ClientExp exceptionsOf(const Mac& mac) {
    const LockedTable table;
    const ClientInfo* client = table.find(mac);
    return client ? client->exp : ClientExp{};
}

}  // namespace

uint32_t bvci_Now() {
    return static_cast<uint32_t>(wallClock());
}

void bvci_InitClientTable() {
    const LockedTable attached;
}

void bvci_ResetClientTable() {
    if (const LockedTable table{}) table->format();
}

void bvci_DestroyClientTable() {
    bvci_ResetClientTable();
    if (gpTable) shmdt(gpTable);
    gpTable = nullptr;
    bv_lock_close(tableLock);
}

size_t bvci_SizeClient() {
    const LockedTable table;
    return table ? table->count.value() : 0;
}

int bvci_GetClient(const Mac& mac, ClientInfo& client) {
    return bvci_EditClient(mac, [&](const ClientInfo& stored) { client = stored; }) ? 0 : -1;
}

int bvci_DelClient(const Mac& mac) {
    const LockedTable table;
    ClientInfo* client = table.find(mac);
    if (!client) return -1;
    table->remove(*client);
    return 0;
}

std::vector<ClientInfo> bvci_GetClientsFrom(size_t start, size_t limit) {
    const LockedTable table;
    const auto clients = table.newestFirst();
    std::vector<ClientInfo> copies;
    for (size_t i = start; i < clients.size() && copies.size() < limit; ++i) {
        copies.push_back(*clients[i]);
    }
    return copies;
}

int bvci_SetAV(const ClientIdentity& identity, const ClientAV& av) {
    const HostName hostName = identity.hostName.empty() ? HostName::Keep : HostName::Replace;
    return store(identity, hostName, [&](ClientInfo& client) {
        client.av = av;
        client.times.avStored = bvci_Now();
    });
}

int bvci_SetVA(const ClientIdentity& identity, const ClientVA& va) {
    return store(identity, HostName::Replace, [&](ClientInfo& client) {
        client.va = va;
        client.times.vaStored = bvci_Now();
    });
}

int bvci_SetExp(const ClientIdentity& identity, const ClientExp& exp) {
    return store(identity, HostName::Keep, [&](ClientInfo& client) {
        client.exp = {exp.filter, exp.report};
    });
}

int bvci_SetTime(const ClientIdentity& identity, const ClientTimes& times) {
    return store(identity, HostName::Replace, [&](ClientInfo& client) { client.times = times; });
}

int bvci_SetParental(const ClientIdentity& identity, const ClientParental& parental) {
    return store(identity, HostName::Replace,
                 [&](ClientInfo& client) { client.parental = parental; });
}

int bvci_SetPending(Ipv4 address, const Mac& mac) {
    return store({address, mac}, HostName::Keep, [](ClientInfo& client) {
        client.av = {};
        client.times = {.firstSeen = bvci_Now()};
    });
}

bool bvci_EditClient(const Mac& mac, void (*edit)(ClientInfo&, void* context), void* context) {
    const LockedTable table;
    ClientInfo* client = table.find(mac);
    if (client) edit(*client, context);
    return client != nullptr;
}

int bvci_UpdateClientStatus(const UPInfo& newest) {
    const LockedTable table;
    int outdated = 0;
    for (ClientInfo* client : table.newestFirst()) {
        ClientAV& av = client->av;
        if (av.status != AvStatus::OutdatedAv && av.status != AvStatus::CurrentAv) continue;
        if (newest.outdates(av)) {
            av.status = AvStatus::OutdatedAv;
            client->times.patternPushed = 0;
            ++outdated;
        } else {
            av.status = AvStatus::CurrentAv;
        }
    }
    return outdated;
}

int bvci_IsExpFilter(const Mac& mac) {
    return exceptionsOf(mac).filter;
}

int bvci_IsExpReport(const Mac& mac) {
    return exceptionsOf(mac).report;
}

int bvci_CleanParentalbyName(std::string_view userName) {
    const LockedTable table;
    for (ClientInfo* client : table.newestFirst()) {
        if (client->parental.userName == userName) client->parental = {};
    }
    return 0;
}

int bvci_GetClientIndexByName(std::string_view userName) {
    const LockedTable table;
    int index = -1;
    for (const ClientInfo* client : table.newestFirst()) {
        if (client->parental.userName == userName) index = client->parental.userIndex;
    }
    return index;
}

int bvci_DumpClientTable() {
    const auto clients = bvci_GetClientsFrom();
    std::printf("[Total Client=%zu]\n", clients.size());
    for (const ClientInfo& client : clients) {
        std::printf("\t(%s   %s)\n", client.identity.ip.str().c_str(),
                    MacToStr(client.identity.mac).c_str());
    }
    std::printf("\n");
    return 0;
}

}  // namespace qm7
