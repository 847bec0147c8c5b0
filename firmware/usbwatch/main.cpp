// Run by the kernel for each USB hot-plug event, which is in the environment.
#include <cstdio>
#include <cstdlib>

#include "base/strings.h"
#include "usbwatch/disks.h"

namespace {

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

int main() {
    using namespace qm7;
    constexpr int defaultPort = 2;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const int named = leadingNumber(variable("USBPORT"));
    const int port = named == 0 ? defaultPort : named;
    if (variable("ACTION") == "add") mount_usb_disk(port);
    if (variable("ACTION") == "remove") unmount_usb_disk(port);
    return EXIT_SUCCESS;
}
