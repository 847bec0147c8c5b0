#include "bvss/bvnfRequestInterface.h"

#include "base/pid_file.h"
#include "base/signals.h"
#include "bvss/bvrqRequestQueue.h"

namespace qm7 {
namespace {

// A killed daemon leaves its pid file behind, and nobody would empty the queue.
std::optional<pid_t> ReadPIdTemp() {
    const auto daemon = readPidFile(bvdpdPidFile);
    return daemon && kill(*daemon, 0) == 0 ? daemon : std::nullopt;
}

int UpdateInfo(Ipv4 client, RequestType type) {
    const auto daemon = ReadPIdTemp();
    if (!daemon) return 0;
    MessageItem item{type};
    item.address = client.str();
    const Queued outcome = bvrq_InsertQueue(item);
    if (outcome == Queued::Inserted) kill(*daemon, SIG_DISCOVERY_REQUEST);
    return outcome == Queued::Refused ? -1 : 0;
}

}  // namespace

int bvnf_UpdateClientInfo(Ipv4 client) {
    return UpdateInfo(client, RequestType::Refresh);
}

int bvnf_UpdateClientPattern(Ipv4 client) {
    return UpdateInfo(client, RequestType::PushPattern);
}

int bvnf_TerminateDaemon() {
    const auto daemon = ReadPIdTemp();
    if (!daemon) return 0;
    const int result = kill(*daemon, SIGUSR1);
    DetachshareMem(SetupshareMem(false));
    return result;
}

}  // namespace qm7
