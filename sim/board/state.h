// The folder that is one board: what it keeps without power, and how to find it while it runs.
#pragma once

#include <optional>
#include <string_view>

#include "base/fd.h"
#include "system.h"

namespace qm7::sim {

// The long-lived processes of a running board. Each holds a lock on its own byte of the lock file,
// so the kernel knows its pid and no record of it can go stale.
enum class Post { Power, Router, Pc1, Pc2, Internet };

// Further files of /.board, beside those that the firmware knows.
inline constexpr char consoleFile[] = "/.board/console.log";
inline constexpr char switchLogFile[] = "/.board/switch.log";
inline constexpr char portFile[] = "/.board/port";    // The forwarded port.
inline constexpr char bootsFile[] = "/.board/boots";  // Boots completed since power-on.
// What is plugged in: the words of `modem plug`, or "none". An address among them is the one that
// the network gives the router's end of a call through that modem.
inline constexpr char modemFile[] = "/.board/modem";
// A FIFO. The DHCP server writes a byte when it starts, so that the PCs need not wait for a retry.
inline constexpr char dhcpStartedFile[] = "/.board/dhcp-started";

class State {
public:
    explicit State(const Path& folder);

    const Path& folder() const { return folder_; }
    // The router's /.board, which exists only while the board has power.
    Path liveFolder() const;
    // The host's path of a file under /.board.
    Path live(std::string_view boardPath) const;
    // The same for the few files that outlast a power cut: the flash and the logs.
    Path kept(std::string_view boardPath) const;

    Fd openLockFile() const;
    std::optional<pid_t> holderOf(Post post) const;
    // Fails with advice when the board is off.
    void requirePower() const;

private:
    Path folder_;
};

// Takes a post for the rest of this process's life, during which it must not call holderOf:
// closing the lock file a second time would drop the lock.
[[nodiscard]] bool takePost(Fd lockFile, Post post);

}  // namespace qm7::sim
