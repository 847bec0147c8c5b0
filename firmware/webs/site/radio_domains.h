// The names of the radio driver's regulatory domains.
#pragma once

#include <cstdint>

namespace qm7 {

// Only the low 16 bits of the code count.
const char* GetDomainName(uint32_t code);

}  // namespace qm7
