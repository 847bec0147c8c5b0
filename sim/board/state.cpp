/*
 * Translates the router's paths into the host's and finds the board's processes through record
 * locks on one file. A post's number is the offset of its byte, so asking who holds a post means
 * asking the kernel who locks that byte.
 */
#include "state.h"

#include "base/file.h"
#include "base/strings.h"
#include "platform/sim/board_files.h"

namespace qm7::sim {
namespace {

constexpr char lockName[] = "lock";

struct flock lockOf(Post post) {
    return {.l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = static_cast<int>(post), .l_len = 1};
}

}  // namespace

// Made absolute at once, so that a later change of the working folder, as in enterRouterRoot, does
// not move the board.
State::State(const Path& folder) : folder_(std::filesystem::absolute(folder)) {}

Path State::liveFolder() const {
    return live(simwire::boardFolder);
}

Path State::live(std::string_view boardPath) const {
    // Appending an absolute path would replace the folder, so the leading slash goes: /.board/port
    // becomes .board/port below the folder.
    return folder_ / Path(boardPath).relative_path();
}

Path State::kept(std::string_view boardPath) const {
    // Only the last part counts: /.board/console.log is console.log directly in the folder.
    return folder_ / Path(boardPath).filename();
}

Fd State::openLockFile() const {
    Fd file = openFile(folder_ / lockName, O_RDWR | O_CREAT);
    require(bool(file), concat("write to ", folder_.native()));
    return file;
}

std::optional<pid_t> State::holderOf(Post post) const {
    const Fd file = openFile(folder_ / lockName, O_RDONLY);
    struct flock lock = lockOf(post);
    // Without a lock file the query fails, and the post counts as free. A pid of 0 belongs to a
    // holder that this pid namespace cannot see.
    if (fcntl(file.get(), F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK || lock.l_pid <= 0) {
        return std::nullopt;
    }
    return lock.l_pid;
}

void State::requirePower() const {
    if (!holderOf(Post::Power)) {
        fail(concat("the board in ", folder_.native(), " is off; start it with `qm7sim up`"));
    }
}

bool takePost(Fd lockFile, Post post) {
    struct flock lock = lockOf(post);
    // Released so that the descriptor stays open, as closing it would drop the lock. F_SETLK does
    // not wait: a post held by another process gives false.
    return fcntl(lockFile.release(), F_SETLK, &lock) == 0;
}

}  // namespace qm7::sim
