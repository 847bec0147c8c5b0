// What the parental controls know about one PC, as it lies in shared memory. Times are seconds
// since 1970.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "base/address.h"
#include "base/endian.h"
#include "base/text.h"

namespace qm7 {

// A text of the security agents: padded with zeros, and without a terminator when it fills the
// slot.
template <size_t N>
class PaddedText {
public:
    constexpr PaddedText& operator=(std::string_view text) {
        chars_ = {};
        std::ranges::copy(text.substr(0, N), chars_.begin());
        return *this;
    }
    constexpr std::string_view view() const {
        return {chars_.begin(), std::ranges::find(chars_, '\0')};
    }

private:
    std::array<char, N> chars_;
};

struct ClientIdentity {
    Ipv4 ip;  // Zero while unknown.
    Mac mac;  // The record's key.
    Text<32> hostName;
    Padding<2> padding;
};
static_assert(sizeof(ClientIdentity) == 44);

enum class AvStatus : uint16_t { Pending, WindowsNoAv, Unix, OutdatedAv, CurrentAv };
inline constexpr std::array<std::string_view, 5> MsgStatus = {"Pending", "Windows no AV", "Unix",
                                                              "Outdated AV", "Current AV"};

// The anti-virus state, as discovery found it.
struct ClientAV {
    Be<AvStatus> status;
    Padding<2> padding1;
    Be<int32_t> agentType;  // agentTypeByte, widened with its sign.
    Be32 patternVersion;
    Padding<8> reserved1;
    Be32 programVersion;
    Padding<8> reserved2;
    uint8_t agentTypeByte;
    Padding<3> padding2;
    PaddedText<16> agentString;
    uint8_t agentByte;
    Padding<3> padding3;
    Padding<4> reserved3;
    Be32 agentAnswered;
};
static_assert(sizeof(ClientAV) == 64 && offsetof(ClientAV, agentString) == 36);

// The keys of ClientVA::lists, in their order.
inline constexpr std::array<std::string_view, 6> MsgVA = {"M", "T", "S", "N", "AS", "AP"};

// The last security scan that the PC's agent reported.
struct ClientVA {
    Be32 msPatchCount, trojanCount, netShareCount, avSoftCount, spywareCount;
    Be32 scanDate;
    std::array<Text<512>, MsgVA.size()> lists;  // Each "identifier:name;identifier:name;".
};
static_assert(sizeof(ClientVA) == 3096);

struct ClientTimes {
    Be32 avStored, vaStored;  // Stamped by bvci_SetAV and bvci_SetVA.
    Be32 patternPushed;
    Be32 lastRedirect;  // To the anti-virus dashboard.
    Be32 firstSeen;
    Be32 dashboardVisited;  // A flag.
    Be32 redirectCount;
};
static_assert(sizeof(ClientTimes) == 28);

// The exception flags: the only part of a record that outlives a restart.
struct ClientExp {
    uint8_t filter, report;
    Padding<2> padding;
};

enum class SessionMode : int16_t { IdleTimeout, ValidTime, NoLimit };

// What the URL filter makes of the PCs' sessions, by the settings that it runs with.
enum class FilterMode {
    Off,        // Every request passes, whoever is logged on.
    OnePolicy,  // The default policy for every PC; the parent's override frees one PC.
    PerUser,    // Each PC by the policy of the account that it is logged on to; no override.
};

// Where a PC's session stands for the filter at a given time.
enum class SessionState {
    None,       // Nobody is logged on.
    Unapplied,  // Somebody is, but the filter applies no account: it is off, it has one policy
                // for all, or the session's mode is none that it knows.
    Live,
    Idle,     // Longer without a request than the idle time-out.
    Expired,  // Past its valid time.
};

// Who is logged on from the PC, and the parent's override.
struct ClientParental {
    Text<34> userName;  // Empty: nobody.
    Be<int16_t> userIndex;
    Be32 lastActivity, logonTime;
    Be<SessionMode> mode;
    Padding<2> padding1;
    Be32 validTime;  // Seconds of a ValidTime session; 0 lifts its limit.
    Be<int16_t> superuserOverride;
    Padding<2> padding2;
    Be32 overrideEnd;  // 0: the override has no end.

    // The filter and the report both judge a session by these, so that the report never shows
    // what the filter does not apply.
    SessionState stateAt(uint32_t now, FilterMode filter, uint32_t idleLimit) const {
        if (userName.empty()) return SessionState::None;
        if (filter != FilterMode::PerUser) return SessionState::Unapplied;
        switch (mode) {
            case SessionMode::IdleTimeout:
                return now - lastActivity > idleLimit ? SessionState::Idle : SessionState::Live;
            case SessionMode::ValidTime: {
                const int32_t limit = validTime;
                const bool over = limit != 0 && static_cast<int32_t>(now - logonTime) > limit;
                return over ? SessionState::Expired : SessionState::Live;
            }
            case SessionMode::NoLimit: return SessionState::Live;
        }
        return SessionState::Unapplied;
    }
    // Whether each request of a live session counts as activity. An idle time-out runs from the
    // last one; an unlimited session keeps it too, since the anti-virus enforcer reads it there.
    bool countsActivity() const {
        return mode == SessionMode::IdleTimeout || mode == SessionMode::NoLimit;
    }

    bool overrideHoldsAt(uint32_t now, FilterMode filter) const {
        if (filter != FilterMode::OnePolicy || superuserOverride == 0) return false;
        return overrideEnd == 0 || now < overrideEnd;
    }
};
static_assert(sizeof(ClientParental) == 60);

// Addresses of the neighbouring links in a circular list. Only the table reads them.
struct ClientLink {
    Be32 next, prev;
};

struct ClientInfo {
    ClientIdentity identity;
    ClientAV av;
    ClientVA va;
    ClientTimes times;
    ClientExp exp;
    ClientParental parental;
    ClientLink allLink, bucketLink;
};
static_assert(sizeof(ClientInfo) == 3312);
static_assert(offsetof(ClientInfo, times) == 3204 && offsetof(ClientInfo, parental) == 3236);

// The newest versions that the update service offers; zero until its checker has run.
struct UPInfo {
    Be32 checkerWord;  // The checker's own; only passed on.
    Be32 patternVersion;
    Padding<8> unread1;
    Be32 programVersion;
    Padding<8> unread2;

    bool outdates(const ClientAV& av) const {
        return av.patternVersion < patternVersion || av.programVersion < programVersion;
    }
};
static_assert(sizeof(UPInfo) == 28);

}  // namespace qm7
