// The service pages: patching bytes of the flash, and starting the webcam server.
#include "base/file.h"
#include "base/process.h"
#include "base/strings.h"
#include "flashdrv/flashdrv.h"
#include "platform/clock.h"
#include "webs/reference/pages/handlers.h"
#include "webs/reference/server/memory.h"

namespace qm7::reference {
namespace {

constexpr uint32_t patchedChip = 0;
constexpr size_t escapeSize = 3;

constexpr char webcamServer[] = "/bin/quickcam";
constexpr char webcamPidFile[] = "/var/run/quickcam.pid";

// Nothing for a number that is malformed or beyond 32 bits: no guess is written to.
std::optional<uint32_t> parseOffset(std::string_view text) {
    return text.starts_with("0x") ? parseNumber<uint32_t>(text.substr(2), 16)
                                  : parseNumber<uint32_t>(text);
}

// The content is escaped once more than the form is, so that it can hold any byte. Empty when an
// escape is cut short or not hexadecimal.
std::string urldecode(std::string_view text) {
    std::string bytes;
    while (!text.empty()) {
        const bool escape = text[0] == '%';
        if (escape && (text.size() < escapeSize || !isHexDigit(text[1]) || !isHexDigit(text[2]))) {
            return {};
        }
        bytes += escape ? static_cast<char>(hexit(text[1]) << 4 | hexit(text[2])) : text[0];
        text.remove_prefix(escape ? escapeSize : 1);
    }
    return bytes;
}

struct Extent {
    uint32_t offset, size;
};

// The whole erase blocks that hold the range, if the chip does.
std::optional<Extent> blocksAround(uint32_t start, uint32_t size) {
    if (size > UINT32_MAX - start) return std::nullopt;
    const auto first = flashdrv_getBlockSizeAndBlockOffset(start, patchedChip);
    const auto last = flashdrv_getBlockSizeAndBlockOffset(start + size - 1, patchedChip);
    if (!first || !last) return std::nullopt;
    return Extent{first->offset, last->offset + last->size - first->offset};
}

bool rewrite(Request& request, Extent blocks, uint32_t start, Bytes patch) {
    const FlashAddress base = flashdrv_getBlockBase(patchedChip);
    const Block memory = allocateBlock(blocks.size);
    if (!memory) return false;
    const MutableBytes content(reinterpret_cast<uint8_t*>(memory.get()), blocks.size);
    // Reading the run-time image needs the board information as much as writing it does.
    if (flashdrv_loadBoardInfo() != 0 || flashdrv_read(content, base + blocks.offset) != 0)
        return false;
    std::ranges::copy(patch, content.begin() + (start - blocks.offset));

    request.print("asp_setFlash(): so=0x%08x co=", base + start);
    for (const uint8_t byte : patch) request.print("%02x-", byte);
    request.print("<BR>\nflashdrv_updateImg(src=0x%08x,dst=0x%08x,size=0x%08x)<BR>\n",
                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(content.data())),
                  base + blocks.offset, blocks.size);
    return flashdrv_updateImg(content, base + blocks.offset) == 0;
}

void patchFlash(Request& request) {
    if (request.text("so").empty()) return request.write("pStartOffset is NULL");
    request.write("pStartOffset=[");
    request.writeEscaped(request.text("so"));
    request.write("]<BR>\n");
    if (request.text("co").empty()) return request.write("pContentOrg is NULL");
    const std::string patch = urldecode(request.text("co"));
    if (patch.empty()) return request.write("pContent is NULL");

    const uint32_t start = parseOffset(request.text("so")).value_or(UINT32_MAX);
    const auto blocks = blocksAround(start, patch.size());
    if (!blocks) {
        request.print(
            "<BR>\nflashdrv_getBlockSizeAndOffsetBase( startOffset=0x%08x ) returns FAILED.\n",
            start);
    } else if (rewrite(request, *blocks, start, asBytes(patch))) {
        request.write("<BR>\nUpdate OK");
    } else {
        request.write("<BR>\nUpdate failed. flashdrv_updateImg() return FAILED.\n");
    }
}

}  // namespace

// The patch page shows nothing of the flash.
int asp_flash(Request&, const Arguments&) {
    return 0;
}

void asp_setFlash(Request& request) {
    patchFlash(request);
    request.done();
}

int asp_webcam(Request& request, const Arguments& arguments) {
    if (arguments.item() == "exist") request.write(fileExists(webcamServer) ? "1" : "0");
    if (arguments.item() == "start_server" && !fileExists(webcamPidFile)) {
        runInBackground({webcamServer});
        sleepFor(1s);
    }
    return 0;
}

}  // namespace qm7::reference
