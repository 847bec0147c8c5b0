// One call, from dialling to the link's end.
#pragma once

#include "base/fd.h"
#include "options.h"

namespace qm7::sim {

// `orders` is a pipe from pppd. A byte on it hangs up in good order; its end without one means that
// pppd was killed, and the link goes without a word. Whether the link had come up.
bool makeCall(const PppOptions& options, const Fd& orders);

}  // namespace qm7::sim
