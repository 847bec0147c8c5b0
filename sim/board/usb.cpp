/*
 * Handles a disk event in two stages. For a plug, a forked child carries the folder into the
 * router's mount namespace; then, as for an unplug, this process becomes the router's own event
 * command. The child is needed because joining the namespaces cannot simply be undone, and the
 * caller goes on from its own.
 */
#include "usb.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/strings.h"
#include "machine.h"

namespace qm7::sim {
namespace {

// The router's root holds nothing of the host, so the folder is carried over as a detached mount.
void carryIntoRouter(pid_t holder, const std::string& folder, const std::string& target) {
    // The user namespace comes first, as it grants the right to create a mount namespace, and
    // owning that one permits the clone below.
    require(joinNamespace(holder, "user") && unshare(CLONE_NEWNS) == 0, "enter the board");
    // The descriptor keeps the copy alive across the switch, after which the host's path no longer
    // leads to it. Mounts inside the folder are not included.
    const Fd disk(open_tree(AT_FDCWD, folder.c_str(), OPEN_TREE_CLONE));
    require(disk && joinNamespace(holder, "mnt"), "take the folder into the router");
    // The folder doubles as the mark that a port is taken: port 1 is /dev/usb-port1.
    if (mkdir(target.c_str(), 0755) != 0) fail("a disk is already plugged into that port");
    require(move_mount(disk.get(), "", AT_FDCWD, target.c_str(), MOVE_MOUNT_F_EMPTY_PATH) == 0,
            "plug the folder in");
}

}  // namespace

void raiseUsbEvent(const State& state, const UsbEvent& event) {
    state.requirePower();
    if (event.action == "plug") {
        const auto holder = state.holderOf(Post::Router);
        if (!holder) fail("the router is restarting");
        if (event.folder.empty()) fail("name the folder to plug in");
        const pid_t carrier = forkChild();
        if (carrier == 0) {
            carryIntoRouter(*holder, event.folder, format("/dev/usb-port%d", event.port));
            _exit(EXIT_SUCCESS);
        }
        // The child has already printed its reason, so only the status is passed on.
        if (const int status = waitForChild(carrier)) _exit(status);
    }
    becomeCommand(state, router, {"/libexec/usb-event", event.action, std::to_string(event.port)});
}

}  // namespace qm7::sim
