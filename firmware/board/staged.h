// Working copies of sub-records, which the pages edit before they copy them back into the record.
// They belong to one process, and are all zero in a webs that has not run the bring-up.
#pragma once

#include "config/record.h"

namespace qm7 {

// Taken at boot.
inline IfCfgParam ramWanCfgParam;
inline IfCfgParam ramLanCfgParam;
inline DhcpcCfgParam ramDhcpcCfgParam;
inline DhcpsCfgParam ramDhcpsCfgParam;
inline decltype(RomeCfgParam::pppoeCfgParam) ramPppoeCfgParam;

// The virtual servers that serverp_tableDriverAccess takes out of the switch before it installs the
// record's. Taken at boot; whoever edits the record's rows copies them here first.
inline decltype(RomeCfgParam::serverpCfgParam) ramServerpCfgParam;

}  // namespace qm7
