#include "libbvcfg/locked_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/file.h"

namespace qm7 {
namespace {

bool lockWhole(const Fd& file, short type) {
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return retryOnSignal([&] { return fcntl(file.get(), F_SETLKW, &whole); }) == 0;
}

bool stillNames(const std::string& path, const struct stat& opened) {
    struct stat named {};
    return stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

}  // namespace

Fd openLocked(const std::string& path, bool forWriting) {
    for (;;) {
        Fd file = openFile(path, forWriting ? O_RDWR | O_CREAT : O_RDONLY, secretFile);
        struct stat opened {};
        if (!file || fstat(file.get(), &opened) != 0) return {};
        // A reader can do without: the file is only ever replaced whole.
        if (!lockWhole(file, forWriting ? F_WRLCK : F_RDLCK) && forWriting) return {};
        // The writer that kept us waiting may have replaced the file; that lock guards nothing.
        if (stillNames(path, opened)) return file;
    }
}

bool replaceLocked(Fd& locked, const std::string& path, std::string_view content) {
    struct stat old {};
    if (fstat(locked.get(), &old) != 0) return false;

    // Only the lock's holder writes the draft, so one name serves and a killed writer's is reused.
    const std::string draftPath = path + ".new";
    removeFile(draftPath);
    Fd draft = openFile(draftPath, O_RDWR | O_CREAT | O_EXCL, secretFile);
    const bool replaced = draft && lockWhole(draft, F_WRLCK) &&
                          fchmod(draft.get(), old.st_mode & ACCESSPERMS) == 0 &&
                          writeAll(draft.get(), content) && fsync(draft.get()) == 0 &&
                          std::rename(draftPath.c_str(), path.c_str()) == 0;
    if (!replaced) {
        removeFile(draftPath);
        return false;
    }
    locked = std::move(draft);
    return true;
}

}  // namespace qm7
