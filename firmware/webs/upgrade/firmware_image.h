// The file that the owner uploads as new firmware:
//
//   24 bytes   header, with the kind marker in bytes 4 and 5
//    n bytes   body
//   24 bytes   the hardware identifier
//
// scripts/wrap-firmware makes one.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/bytes.h"

namespace qm7 {

inline constexpr std::string_view HWID = "KESTRIN-QM7-RTL8651-REV1";

// A shorter file is not taken for firmware at all.
inline constexpr size_t minFirmwareFileSize = 917504;

// The part of `file` that belongs in flash. Nothing, after a message, when the file is of another
// kind, is for other hardware, or that part is longer than `capacity`.
std::optional<Bytes> firmwareImageIn(Bytes file, size_t capacity);

}  // namespace qm7
