// Small files, read and replaced whole.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/fd.h"

namespace qm7 {

inline constexpr mode_t publicFile = 0644;
inline constexpr mode_t secretFile = 0600;

// open(2) with close-on-exec.
Fd openFile(const std::string& path, int flags, mode_t mode = publicFile);

// Nothing when the file cannot be read. Bytes beyond `limit` are left unread.
std::optional<std::string> readFile(const std::string& path, size_t limit = 1 << 20);
std::optional<std::string> readAll(int fd, size_t limit = 1 << 20);
// The decimal number that a file starts with.
std::optional<int> readNumberFile(const std::string& path);

// Writes beside the file and renames: a reader sees the old content or the new, and a failure
// leaves the old.
[[nodiscard]] bool replaceFile(const std::string& path, std::string_view content,
                               mode_t mode = publicFile);
// The same for a file whose loss the caller can do nothing about: a failure is only printed.
void publishFile(const std::string& path, std::string_view content, mode_t mode = publicFile);

// Creates the file if need be.
bool appendToFile(const std::string& path, std::string_view text);

bool fileExists(const std::string& path);
bool removeFile(const std::string& path);

// Creates `path` if need be and waits for its exclusive lock, which lasts as long as the result.
[[nodiscard]] Fd lockFile(const std::string& path);

}  // namespace qm7
