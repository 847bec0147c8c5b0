// The client table: a record for each of at most 16 PCs, shared by webs, wardproxy and bvdpd.
// Each operation holds the table's lock. When the table or its lock cannot be had, it looks empty
// and full at once: nothing is found and nothing is stored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "libbvClientInfo/client_record.h"

namespace qm7 {

inline constexpr size_t maxClients = 16;

// The present, as the records keep their times.
uint32_t bvci_Now();

// Attaches the table, as any first operation would. A parent calls it to spare its children that.
void bvci_InitClientTable();
// Both empty the table for every process; the second also detaches it.
void bvci_ResetClientTable();
void bvci_DestroyClientTable();

size_t bvci_SizeClient();
// 0, or -1 when there is no such record.
[[nodiscard]] int bvci_GetClient(const Mac& mac, ClientInfo& client);
int bvci_DelClient(const Mac& mac);
// Newest first, leaving out the `start` newest.
std::vector<ClientInfo> bvci_GetClientsFrom(size_t start = 0, size_t limit = maxClients);

// Each stores one block and the identity, in a new record when the MAC is unknown. 0, or -1 when
// the table is full. SetAV keeps the stored host name if the new one is empty, SetExp always.
int bvci_SetAV(const ClientIdentity& identity, const ClientAV& av);
int bvci_SetVA(const ClientIdentity& identity, const ClientVA& va);
int bvci_SetExp(const ClientIdentity& identity, const ClientExp& exp);
int bvci_SetTime(const ClientIdentity& identity, const ClientTimes& times);
int bvci_SetParental(const ClientIdentity& identity, const ClientParental& parental);

// Creates a Pending record, first seen now, or resets an existing one's state and times to that.
int bvci_SetPending(Ipv4 address, const Mac& mac);

// Runs `edit(ClientInfo&)` on the record in place, so that nothing is copied and no other process
// comes between the reading and the writing. False when there is no such record. `edit` holds the
// table's lock: it takes no other, calls nothing of this file and leaves the MAC and links alone.
bool bvci_EditClient(const Mac& mac, void (*edit)(ClientInfo&, void* context), void* context);
template <typename Edit>
bool bvci_EditClient(const Mac& mac, Edit edit) {
    const auto call = [](ClientInfo& client, void* self) { (*static_cast<Edit*>(self))(client); };
    return bvci_EditClient(mac, call, &edit);
}

// Rates every PC that has anti-virus against the newest versions. The count of outdated ones.
int bvci_UpdateClientStatus(const UPInfo& newest);

// The flag; 0 for an unknown PC.
int bvci_IsExpFilter(const Mac& mac);
int bvci_IsExpReport(const Mac& mac);

// Ends every session of the account.
int bvci_CleanParentalbyName(std::string_view userName);
// The account's index in the oldest record logged on to it, or -1.
int bvci_GetClientIndexByName(std::string_view userName);

int bvci_DumpClientTable();

// Makes a Pending record for each PC whose exception flags the configuration file holds.
int bvci_ReadClient(const std::string& path);
// The flags that the file holds for one PC. A record that is made while wardproxy is stopped must
// start from them, or the next save would take its zeros for the PC's wish.
ClientExp bvci_ReadClientExp(const std::string& path, const Mac& mac);
// Saves the table's exception flags in an existing file; those of PCs that are not in the table
// stay as saved. False when the file could not be read or replaced.
bool bvci_WriteClient(const std::string& path);

}  // namespace qm7
