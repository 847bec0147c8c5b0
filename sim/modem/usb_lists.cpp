// What the router's kernel says about its USB devices.
#include <filesystem>

#include "base/file.h"
#include "base/strings.h"
#include "modem.h"
#include "platform/kernel.h"
#include "platform/sim/board_files.h"

namespace qm7::sim {
namespace {

// The folder may not exist yet, so it is made before the list is put into it.
void publishList(const char* list, std::string_view text) {
    const std::filesystem::path path = concat(simwire::kernelFolder, list);
    create_directories(path.parent_path());
    publishFile(path, text);
}

// The level is one less than the number: device 1 is the root at Lev=00, and device 2, the modem,
// hangs below it at Lev=01.
std::string deviceEntry(int number, std::string_view vendor, std::string_view product) {
    return concat(format("T:  Bus=01 Lev=%02d Dev#=%3d Spd=12\n", number - 1, number),
                  "P:  Vendor=", vendor, " ProdID=", product, " Rev= 0.00\n");
}

}  // namespace

// Both lists are written whole each time, so calling this with no modem wipes the former one and
// leaves the heading and the root device.
void publishUsbLists(const std::optional<Modem>& modem) {
    std::string serialPorts = "usbserinfo:1.0 driver:v1.4\n";
    std::string devices = deviceEntry(1, "0000", "0000");
    if (modem) devices += deviceEntry(2, modem->model.vendor, modem->model.product);
    // A card of another kind appears among the devices but gets no serial port.
    if (modem && modem->model.kind == CardKind::Serial) {
        serialPorts += concat(
            std::to_string(modem->tty), ": name:\"Generic USB modem\" vendor:", modem->model.vendor,
            " product:", modem->model.product, " num_ports:1 port:1 path:usb-00:01.0-1\n");
    }
    publishList(usbSerialList, serialPorts);
    publishList(usbDeviceList, devices);
}

}  // namespace qm7::sim
