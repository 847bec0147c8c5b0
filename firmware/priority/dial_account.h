// The 3G account, as webs has written it into pppd's secrets file.
#pragma once

#include <string>

namespace qm7 {

// Plain values, still to be quoted for their file; none holds a control character.
struct DialAccount {
    bool isStored = false;
    std::string number = "#777", user = "*", password = "*";

    bool operator==(const DialAccount&) const = default;
};

// What is missing or malformed keeps its default.
DialAccount readDialAccount();

}  // namespace qm7
