#include "webs/pages/leases.h"

#include <csignal>

#include "base/file.h"
#include "base/pid_file.h"
#include "base/strings.h"
#include "board/daemons.h"

namespace qm7 {
namespace {

constexpr std::string_view endOfList = "@@";

Lease leaseOf(std::vector<std::string_view> words) {
    words.resize(3);
    Lease lease{};
    lease.mac = words[0];
    lease.address = words[1];
    lease.hostName = words[2];
    return lease;
}

}  // namespace

void requestLeaseList() {
    send_signal(udhcpdPidFile, SIGUSR2);
}

std::optional<std::vector<Lease>> readLeases() {
    const auto text = readFile(leaseFile);
    if (!text) return std::nullopt;

    std::vector<Lease> leases;
    for (std::string_view line : splitLines(*text)) {
        if (line.starts_with(endOfList)) break;
        if (!trim(line).empty()) leases.push_back(leaseOf(splitWords(line)));
    }
    return leases;
}

}  // namespace qm7
