// The system forms: hardware acceleration, restart, factory settings and new firmware.
#include <unistd.h>

#include <cstdio>

#include "base/file.h"
#include "board/staged.h"
#include "board/wan.h"
#include "webs/http/multipart.h"
#include "webs/reference/pages/handlers.h"
#include "webs/reference/server/body.h"
#include "webs/upgrade/upgrade.h"

namespace qm7::reference {
namespace {

// Reduces the spooled body to the file in it, in place: there is no room for a second copy, and the
// writing stays behind the reading. The file's size, or 0 when the body holds no whole file.
size_t unwrapSpool(std::string_view boundary) {
    const Fd source = openFile(spoolFile, O_RDONLY), target = openFile(spoolFile, O_WRONLY);
    MultipartReader reader(boundary);
    size_t size = 0;
    char buffer[4096];
    while (!reader.fileComplete()) {
        const ssize_t count = readSome(source.get(), buffer);
        if (count <= 0) return 0;
        const std::string_view content = reader.feed({buffer, static_cast<size_t>(count)});
        if (!writeAll(target.get(), content)) return 0;
        size += content.size();
    }
    return ftruncate(target.get(), static_cast<off_t>(size)) == 0 ? size : 0;
}

UpgradeResult installUpload(const Request& request) {
    const auto& boundary = request.wire.boundary;
    if (!request.spooled || !boundary || unwrapSpool(*boundary) == 0) {
        return UpgradeResult::Refused;
    }
    return UpgradeFirmware(spoolFile, UploadLines::Reference);
}

}  // namespace

void asp_setNat(Request& request) {
    pRomeCfgParam->natCfgParam.hwaccel = request.text("hwaccel") == "on";
    saveAndRedirect(request, TabId::Nat, "nat.asp");
}

void asp_restart(Request& request) {
    asp_restartSystem(request);
}

void asp_systemDefault(Request& request) {
    if (restoreFactoryConfig() != UpgradeResult::Done) return reportFailedSave(request);
    ramLanCfgParam = lanSide();
    asp_restartSystem(request);
}

void asp_upload(Request& request) {
    const UpgradeResult result = installUpload(request);
    if (result == UpgradeResult::Done) asp_restartSystem(request);

    std::puts("Upload Fail");
    if (!request.spooled) {
        request.fail(Status::BadRequest, "Upload Fail: this is no firmware for the router.");
    } else if (result == UpgradeResult::Refused) {
        request.fail(Status::BadRequest,
                     "Upload Fail: this is no firmware for the router. Restart it to bring back "
                     "the services that were stopped for the upload.");
    } else {
        request.fail(
            Status::Failed,
            "Upload Fail: the flash could not be written. Keep the power on and try again.");
    }
}

}  // namespace qm7::reference
