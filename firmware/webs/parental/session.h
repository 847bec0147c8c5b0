// A PC's parental session: checking a password against bv.conf and noting the logon in the client
// table, where the URL filter reads it.
#pragma once

#include <string_view>

#include "base/address.h"

namespace qm7 {

// The positive values are the error codes that callers are shown.
enum class LogonResult {
    WrongPassword = -2,
    Done = 0,
    NoConfiguration = 1,
    NoPassword = 2,
    NoStoredPassword = 3,
    NotStored = 4,
    NotInArpTable = 5,
    BadValidTime = 6,
    NoSuchAccount = 7,
    NoUserName = 8,
    UnknownClient = 9,
};

// The texts as they were posted; one that was not posted is empty.
struct Credentials {
    std::string_view username;    // Encoded as a form encodes it: "+" is a space, "%2B" a plus.
    std::string_view passwd;      // The password's MD5 digest, in lower-case hexadecimal.
    std::string_view valid_time;  // Seconds, up to a day; 0 is unlimited.
};

// The parent lifts every block for `valid_time`.
[[nodiscard]] LogonResult bvVerifySuperuserPassword(const Credentials& posted, Ipv4 client);

enum class LogonKind {
    Ordinary,  // Lasts until the idle time-out, if there is one.
    Timed,     // Lasts for `valid_time`.
};
[[nodiscard]] LogonResult bvVerifyUserPassword(const Credentials& posted, LogonKind kind,
                                               Ipv4 client);

// Ends the account's session and the parent's override alike.
[[nodiscard]] LogonResult bvLogout(Ipv4 client);

}  // namespace qm7
