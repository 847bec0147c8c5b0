#include "webs/pages/entry_name.h"

#include <cstdint>

#include "base/strings.h"

namespace qm7 {

std::string entryName(Bytes stored) {
    // 64-bit FNV-1a: ample to tell apart the entries of a short list.
    uint64_t hash = 0xcbf29ce484222325;
    for (const uint8_t byte : stored) hash = (hash ^ byte) * 0x100000001b3;
    return format("%016llx", static_cast<unsigned long long>(hash));
}

Refusal checkEntryName(const WebVar& request, const std::string* current) {
    const std::string_view named = request.postedText(entryField);
    if (named.empty()) return std::nullopt;
    if (current && named == *current) return std::nullopt;
    return Msg::EntryChanged;
}

}  // namespace qm7
