#include "libbvIniParser/bvup_version.h"

#include "base/strings.h"

namespace qm7 {
namespace {

constexpr int majorShift = 16, minorShift = 4;
constexpr uint32_t maxMinor = 0xFFF, maxRevision = 0xF;

}  // namespace

uint32_t bvup_MakeDWordVersion(std::string_view text) {
    auto numbers = split(text, '.');
    if (numbers.size() == 2) numbers.emplace_back("0");
    if (numbers.size() != 3) return 0;
    const auto major = parseNumber<uint16_t>(numbers[0], 16);
    const auto minor = parseNumber<uint32_t>(numbers[1], 16);
    const auto revision = parseNumber<uint32_t>(numbers[2], 16);
    if (!major || !minor || !revision || *minor > maxMinor || *revision > maxRevision) return 0;
    return uint32_t{*major} << majorShift | *minor << minorShift | *revision;
}

std::string bvup_MakeVersionString(uint32_t version) {
    std::string text = format("%X.%03X", version >> majorShift, version >> minorShift & maxMinor);
    if (const uint32_t revision = version & maxRevision) appendf(text, ".%X", revision);
    return text;
}

}  // namespace qm7
