#include "webs/upgrade/firmware_image.h"

#include <cstdio>

#include "base/endian.h"

namespace qm7 {
namespace {

struct ImageHeader {
    Padding<4> before;
    Be16 kind;
    Padding<18> after;
};
static_assert(sizeof(ImageHeader) == 24 && HWID.size() == 24);

constexpr uint16_t acceptedKinds[] = {0x8DC9, 0xD92F};

std::nullopt_t refuse(const char* reason) {
    std::puts(reason);
    return std::nullopt;
}

}  // namespace

std::optional<Bytes> firmwareImageIn(Bytes file, size_t capacity) {
    const Bytes image = file.first(file.size() - std::min(file.size(), HWID.size()));
    const auto header = readLayout<ImageHeader>(image);
    if (!header || std::ranges::count(acceptedKinds, header->kind.value()) == 0) {
        return refuse("image type error");
    }
    if (asText(file.last(HWID.size())) != HWID) return refuse("Hardware ID wrong..");
    if (image.size() > capacity) return refuse("image too long for the flash");
    return image;
}

}  // namespace qm7
