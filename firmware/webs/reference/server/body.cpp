#include "webs/reference/server/body.h"

#include "base/file.h"
#include "base/strings.h"
#include "webs/reference/server/memory.h"

namespace qm7::reference {
namespace {

constexpr size_t chunkSize = 256;
// Spooling starts with the chunk that finds more than 32 KB in memory.
constexpr size_t maxBodyInMemory = 32768 + chunkSize;
constexpr size_t maxSpooledBody = 8 << 20;
constexpr size_t maxVariables = 1024;

bool refuse(Request& request, Status status, const char* message) {
    request.fail(status, message);
    return false;
}

bool fill(Request& request, std::span<char> buffer) {
    while (!buffer.empty()) {
        const size_t count = readBodyChunk(request.wire, buffer).size();
        if (count == 0) return refuse(request, Status::BadRequest, "The request is incomplete");
        buffer = buffer.subspan(count);
    }
    return true;
}

// `buffer` holds the start of the body, and is then reused for the rest.
bool spool(Request& request, std::span<char> buffer) {
    // The file lives in memory too.
    stopSpareDaemons();
    request.spooled = true;
    const Fd file = openFile(spoolFile, O_WRONLY | O_CREAT | O_TRUNC, secretFile);
    while (file && writeAll(file.get(), {buffer.data(), buffer.size()})) {
        if (bodyLeft(request.wire) == 0) return true;
        buffer = buffer.first(std::min(buffer.size(), bodyLeft(request.wire)));
        if (!fill(request, buffer)) return false;
    }
    return refuse(request, Status::Failed, "There is no room for the upload");
}

}  // namespace

bool readVariables(Request& request, bool maySpool) {
    WebVar& wire = request.wire;
    const size_t size = wire.method == Method::Post ? bodyLeft(wire) : 0;
    if (size > (maySpool ? maxSpooledBody : maxBodyInMemory)) {
        return refuse(request, Status::TooLarge, "The request is too large");
    }

    const Block block = allocateBlock(std::min(size, maxBodyInMemory));
    if (!block) return refuse(request, Status::Failed, "Out of memory");
    const std::span<char> held(block.get(), std::min(size, maxBodyInMemory));
    if (!fill(request, held)) return false;
    if (size > held.size() && !spool(request, held)) return false;

    const bool isForm = !request.spooled && !wire.boundary;
    const std::string_view form(held.data(), isForm ? held.size() : 0);
    auto pairs = decodeForm(concat(wire.query, "&", form), maxVariables);
    if (!pairs) return refuse(request, Status::BadRequest, "A posted value does not decode");
    wire.pairs = std::move(*pairs);
    return true;
}

}  // namespace qm7::reference
