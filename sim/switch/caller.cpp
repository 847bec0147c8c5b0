/*
 * Talks with the calling process over one channel: fetch sends a step and waits for its bytes,
 * write and finish send without waiting, and after the first failed transfer nothing more goes
 * out.
 */
#include "sim/switch/caller.h"

#include "base/fd.h"
#include "base/strings.h"

namespace qm7::sim {

using simwire::SwitchStep;

void Caller::send(SwitchStep step, Bytes data) {
    lost_ = lost_ || !sendAll(channel_, concat(asText(bytesOf(step)), asText(data)));
}

std::string Caller::fetch(SwitchStep step) {
    send(step);
    std::string bytes(step.size, '\0');
    lost_ = lost_ || readSome(channel_, bytes) <= 0;
    return bytes;
}

std::string Caller::read(uintptr_t address, size_t size) {
    return fetch({SwitchStep::Read, address, size});
}

std::string Caller::readText(uintptr_t address) {
    std::string text = fetch({SwitchStep::ReadText, address, simwire::largestTransfer});
    // Without a NUL, find gives npos and erase would throw; min makes it keep the whole text
    // instead.
    return text.erase(std::min(text.find('\0'), text.size()));
}

void Caller::write(uintptr_t address, Bytes bytes) {
    send({SwitchStep::Write, address, bytes.size()}, bytes);
}

void Caller::finish(int error) {
    send({error == 0 ? SwitchStep::Taken : SwitchStep::Refused, 0, static_cast<uintptr_t>(error)});
}

}  // namespace qm7::sim
