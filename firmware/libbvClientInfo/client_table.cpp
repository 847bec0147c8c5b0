#include "libbvClientInfo/client_table.h"

#include <cstring>

namespace qm7 {
namespace {

uint32_t addressOf(const void* object) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
}

template <typename T>
T& objectAt(uint32_t address) {
    return *reinterpret_cast<T*>(uintptr_t{address});
}

void makeEmpty(ClientLink& head) {
    head = {addressOf(&head), addressOf(&head)};
}

void linkFirst(ClientLink& head, ClientLink& link) {
    link = {head.next, addressOf(&head)};
    objectAt<ClientLink>(head.next).prev = addressOf(&link);
    head.next = addressOf(&link);
}

void unlink(ClientLink& link) {
    objectAt<ClientLink>(link.prev).next = link.next;
    objectAt<ClientLink>(link.next).prev = link.prev;
    link = {};
}

// The first record of a list for which `matches` holds; `linkOffset` says which list it is.
template <typename Matches>
ClientInfo* findOnList(const ClientLink& head, uint32_t linkOffset, Matches matches) {
    for (uint32_t at = head.next; at != addressOf(&head); at = objectAt<ClientLink>(at).next) {
        auto& client = objectAt<ClientInfo>(at - linkOffset);
        if (matches(client)) return &client;
    }
    return nullptr;
}

void free_client_info(ClientTable& table, ClientCell& cell) {
    cell.link = table.firstFree;
    table.firstFree = addressOf(&cell);
}

ClientInfo* alloc_client_info(ClientTable& table) {
    if (table.firstFree == 0) return nullptr;
    auto& cell = objectAt<ClientCell>(table.firstFree);
    table.firstFree = cell.link;
    cell.link = ClientCell::inUse;
    return &cell.client;
}

}  // namespace

size_t ClientTable::bucketOf(const Mac& mac) {
    uint32_t hash = 0;
    for (uint8_t octet : mac.octets) hash = (hash << 2) ^ octet;
    return (hash ^ (hash >> 8)) % bucketCount;
}

void ClientTable::format() {
    std::memset(this, 0, sizeof *this);
    for (size_t i = cells.size(); i-- > 0;) free_client_info(*this, cells[i]);
    std::ranges::for_each(buckets, makeEmpty);
    makeEmpty(all);  // Last: it marks the table as formatted.
}

ClientInfo* ClientTable::find(const Mac& mac) {
    return findOnList(buckets[bucketOf(mac)], offsetof(ClientInfo, bucketLink),
                      [&](const ClientInfo& client) { return client.identity.mac == mac; });
}

ClientInfo* ClientTable::add(const ClientIdentity& identity) {
    ClientInfo* client = alloc_client_info(*this);
    if (!client) return nullptr;
    *client = {.identity = identity};
    count += 1;
    linkFirst(all, client->allLink);
    linkFirst(buckets[bucketOf(identity.mac)], client->bucketLink);
    return client;
}

void ClientTable::remove(ClientInfo& client) {
    unlink(client.bucketLink);
    unlink(client.allLink);
    count = count - 1;
    free_client_info(*this,
                     objectAt<ClientCell>(addressOf(&client) - offsetof(ClientCell, client)));
}

std::vector<ClientInfo*> ClientTable::newestFirst() {
    std::vector<ClientInfo*> clients;
    findOnList(all, offsetof(ClientInfo, allLink), [&](ClientInfo& client) {
        clients.push_back(&client);
        return false;
    });
    return clients;
}

}  // namespace qm7
