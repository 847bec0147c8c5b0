// The steps that make an access point, shared by the boot and by priority's watchdog. They read
// the attached record in place; `card` is a row of its wlanCfgParam.
#pragma once

#include <string_view>

#include "base/bytes.h"
#include "base/process.h"

namespace qm7 {

void printAndRun(const CommandLine& command);

// In this order. The caller sets the SSID after the first.
void createAccessPoint(unsigned card);
void configureAccessPoint(unsigned card);  // Radio settings, WEP key and authentication.
void openAccessPoint(unsigned card);       // Brings it up, or leaves that to hostapd.

// 0, or -1 after a message. Keys are numbered from 1.
int setessid(std::string_view ssid);
int setKey(bool enable, uint8_t authType, Bytes key, unsigned keyNumber);

}  // namespace qm7
