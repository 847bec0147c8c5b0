// The kernel's USB lists, for tests of priority.
#pragma once

#include "base/strings.h"
#include "platform/kernel.h"
#include "support/fakes.h"

namespace qm7 {

// `ids` is "VENDOR:PRODUCT".
inline std::string serialPort(int tty, const std::string& ids, const char* driver = "Generic") {
    return format("%d: name:\"%s\" vendor:%s product:%s num_ports:1 port:1 path:usb-1\n", tty,
                  driver, ids.substr(0, 4).c_str(), ids.substr(5).c_str());
}

inline std::string usbDevice(const std::string& ids) {
    return concat("T:  Bus=01\nP:  Vendor=", ids.substr(0, 4), " ProdID=", ids.substr(5),
                  " Rev= 0.00\nS:  Product=Thing\n");
}

inline void plug(std::string_view serialPorts, std::string_view devices = "") {
    fake::kernelLists[usbSerialList] = concat("usbserinfo:1.0 driver:v1.4\n", serialPorts);
    fake::kernelLists[usbDeviceList] = concat(usbDevice("0000:0000"), devices);
}

inline const std::string novatelCard = "1410:1110", sierraCard = "1199:0019", acmCard = "106c:3701",
                         sanyoPhone = "0474:071f", lgPda = "0bb4:0a04", usbDisk = "0781:5567";

}  // namespace qm7
