// Pattern version numbers. The update service supplies this library with its checker; this is a
// stand-in for the two functions that the firmware calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm7 {

// "major.minor" or "major.minor.revision", in hexadecimal with 16, 12 and 4 bits: "5.123" is
// 0x00051230. Any other text is 0, the oldest version.
uint32_t bvup_MakeDWordVersion(std::string_view text);
std::string bvup_MakeVersionString(uint32_t version);

}  // namespace qm7
