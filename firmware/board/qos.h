// Traffic control: priorities, rate limits and the sharing of the uplink. Every call adds to what
// the switch holds; the driver's results are not examined.
#pragma once

#include "config/record.h"

namespace qm7 {

int qos_init();
int rateLimit_init();
int ratioQos_init();

// Installs the priorities by port number, if they are switched on.
void qos_addPolicies();

// Installs entry `index` of rateLimitCfgParam. 0, or 1 for an unknown protocol, whose group is then
// left without a rule.
int asp_addRateLimitRule(const RateLimitEntry& entry, unsigned index);

// Resets the upstream bandwidth and, unless `disable`, applies ratioQosCfgParam.
void rearrange_Ratio_Qos(bool disable);

}  // namespace qm7
