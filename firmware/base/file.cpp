#include "base/file.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/strings.h"

namespace qm7 {

Fd openFile(const std::string& path, int flags, mode_t mode) {
    return Fd(retryOnSignal([&] { return open(path.c_str(), flags | O_CLOEXEC, mode); }));
}

std::optional<std::string> readAll(int fd, size_t limit) {
    std::string content;
    char chunk[4096];
    while (content.size() < limit) {
        const ssize_t count = readSome(fd, {chunk, std::min(sizeof chunk, limit - content.size())});
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        content.append(chunk, count);
    }
    return content;
}

std::optional<std::string> readFile(const std::string& path, size_t limit) {
    const Fd file = openFile(path, O_RDONLY);
    return file ? readAll(file.get(), limit) : std::nullopt;
}

std::optional<int> readNumberFile(const std::string& path) {
    return scanNumber(readFile(path, 64).value_or(""));
}

bool replaceFile(const std::string& path, std::string_view content, mode_t mode) {
    std::string draft = path + ".XXXXXX";
    Fd file(mkstemp(draft.data()));
    if (!file) return false;
    if (fchmod(file.get(), mode) == 0 && writeAll(file.get(), content) &&
        close(file.release()) == 0 && std::rename(draft.c_str(), path.c_str()) == 0) {
        return true;
    }
    const int error = errno;
    removeFile(draft);
    errno = error;
    return false;
}

void publishFile(const std::string& path, std::string_view content, mode_t mode) {
    if (!replaceFile(path, content, mode)) std::perror(path.c_str());
}

bool appendToFile(const std::string& path, std::string_view text) {
    const Fd file = openFile(path, O_WRONLY | O_CREAT | O_APPEND);
    return file && writeAll(file.get(), text);
}

bool fileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

bool removeFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

Fd lockFile(const std::string& path) {
    Fd file = openFile(path, O_RDWR | O_CREAT, secretFile);
    if (file && retryOnSignal([&] { return flock(file.get(), LOCK_EX); }) != 0) file.reset();
    return file;
}

}  // namespace qm7
