// Working copies of sub-records, which the pages edit before they copy them back into the record.
// They belong to the process that serves the pages, and are all zero in every other role of webs.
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
