// The messages between the router and the security agents on the LAN's PCs, and what an agent's
// answer means for the client table.
#pragma once

#include <string_view>

#include "base/bytes.h"
#include "libbvClientInfo/client_record.h"

namespace qm7 {

inline constexpr uint16_t agentPort = 40116;

enum class BvdpType : uint8_t { Query = 0x11, Response = 0x12 };
enum class BvdpSubType : uint8_t { Query = 2, RouterResponse = 3 };

struct BvdpHeader {
    PaddedText<4> magic;
    uint8_t version;
    Padding<2> zero1;
    BvdpType type;
    Be16 length;  // Of what follows the header.
    Padding<2> zero2;
};
static_assert(sizeof(BvdpHeader) == 12);

// How both of the router's messages go on.
struct BvdpBodyStart {
    uint8_t zero;
    BvdpSubType subType;
    Be16 length;  // Of what follows this field.
    PaddedText<32> nodeName;
    PaddedText<16> boxId;
};

// The query. The agents expect the fixed values that bvdpx_PrepareDQM gives its last fields.
struct BvdpDQM {
    BvdpHeader header;
    BvdpBodyStart start;
    Padding<48> zero1;
    Be32 ones1;
    Padding<7> zero2;
    uint8_t one;
    Be32 ones2, ones3;
};

// The router's response: who it is, what it knows of the PC, and the newest versions.
struct BvdpDRM {
    BvdpHeader header;
    BvdpBodyStart start;
    Padding<79> zero1;
    uint8_t sender;
    PaddedText<16> boxId, vendorId;
    Be32 agentTypeByte, agentAnswered;
    PaddedText<16> agentString;
    Be32 agentByte;
    PaddedText<16> patternVersion;
    PaddedText<12> programVersion;
    Padding<48> zero2;
};

// An agent's reply to the query.
struct BvdpHSADRM {
    BvdpHeader header;
    Padding<4> unread1;
    PaddedText<32> hostName;
    Padding<4> unread2;
    Mac mac;
    Padding<61> unread3;
    uint8_t sender;
    Padding<24> unread4;
    PaddedText<16> agentString;
    Padding<23> unread5;
    uint8_t agentTypeByte;
    Padding<99> unread6;
    uint8_t agentByte;
    PaddedText<16> patternVersion;
    PaddedText<12> programVersion;  // Decimal.
};

constexpr size_t bvdpx_GetDQMSize() {
    return sizeof(BvdpDQM);
}
constexpr size_t bvdpx_GetDRMSize() {
    return sizeof(BvdpDRM);
}
constexpr size_t bvdpx_GetHSADRMSize() {
    return sizeof(BvdpHSADRM);
}
static_assert(bvdpx_GetDQMSize() == 132 && bvdpx_GetDRMSize() == 280 &&
              bvdpx_GetHSADRMSize() == 312);

BvdpDQM bvdpx_PrepareDQM();
// The fields about the PC stay zero when `client` has no record.
BvdpDRM bvdpx_PrepareDRM(Ipv4 client, std::string_view patternVersion,
                         std::string_view programVersion);

// 0 when the bytes are a query, else -1.
[[nodiscard]] int bvdpx_ParseDQM(Bytes message);
// Records the reply of the agent on `client`; missing bytes read as zero. -1 when it is no agent's
// reply, else 0, even if the table did not take it.
int bvdpx_ParseHSADRM(Bytes message, Ipv4 client);

// Stores a PC's anti-virus state. The ARP entry of `identity.ip` says which PC it is; the MAC that
// the PC claims counts only when there is none. -1 when ARP knows neither or the table is full.
int bvdp_UpdateClientInfo(ClientIdentity identity, const ClientAV& av);

// All zero when the update checker has not run.
UPInfo bvup_GetNewestUPInfo();
void bvup_ResetUPInfo();

}  // namespace qm7
