// The parental controls, as wardproxy leaves them when it has started.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

namespace qm7::fuzz {

// Installs this bv.conf and loads it. The client table, the cache and the counts start empty.
void startParentalControls(std::string_view bvConf);

// The same with the simulator's sample, in which these keys of the filter have other values.
using FilterKey = std::pair<std::string_view, std::string_view>;
void startSampleControls(std::initializer_list<FilterKey> changes = {});

}  // namespace qm7::fuzz
