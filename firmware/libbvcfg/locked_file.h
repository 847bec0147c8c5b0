// A file under a record lock that can be replaced whole without letting go of the lock.
#pragma once

#include <string>
#include <string_view>

#include "base/fd.h"

namespace qm7 {

// Waits for a lock on the file that `path` names: exclusive for a writer, who also creates a
// missing file, else shared. The lock lasts as long as the result, which is empty on failure.
[[nodiscard]] Fd openLocked(const std::string& path, bool forWriting);

// Puts a new file in the place of the exclusively `locked` one, which then stands for the new file.
// After a failure nothing has changed.
[[nodiscard]] bool replaceLocked(Fd& locked, const std::string& path, std::string_view content);

}  // namespace qm7
