// The router's report to a security agent: filter statistics, the caller's session and every PC's
// last scan, as "[section]" and "key=value" lines.
#pragma once

#include <string>

#include "base/address.h"

namespace qm7 {

std::string routerReport(Ipv4 caller);

}  // namespace qm7
