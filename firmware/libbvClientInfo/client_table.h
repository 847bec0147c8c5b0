// The client table's segment: a pool of cells, each in use on a hash chain and on the list of all
// clients. Links are 32-bit addresses, so every process attaches the segment at the same one.
#pragma once

#include <sys/types.h>

#include "libbvClientInfo/bvClientInfo.h"

namespace qm7 {

inline constexpr key_t clientTableKey = 1809;
inline constexpr uint32_t clientTableAddress = 0x45000000;

struct ClientCell {
    static constexpr uint32_t inUse = 0xDEADCAFE;

    Be32 link;  // `inUse`, or the next free cell, or 0 in the last free cell.
    ClientInfo client;
};

struct ClientTable {
    static constexpr size_t bucketCount = 16;
    static size_t bucketOf(const Mac& mac);

    // Empties the table; a new segment must be formatted before anything else.
    void format();
    bool isFormatted() const { return all.next != 0; }

    ClientInfo* find(const Mac& mac);
    // A new record, zero but for its identity. Null when every cell is in use.
    ClientInfo* add(const ClientIdentity& identity);
    void remove(ClientInfo& client);
    std::vector<ClientInfo*> newestFirst();

    std::array<ClientLink, bucketCount> buckets;
    Be32 count;
    ClientLink all;
    Padding<8> reserved;
    Be32 firstFree;
    std::array<ClientCell, maxClients> cells;
};
static_assert(sizeof(ClientTable) == 53208 && offsetof(ClientTable, cells) == 152);

}  // namespace qm7
