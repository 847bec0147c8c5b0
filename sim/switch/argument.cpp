/*
 * Decodes the arguments of a switch ioctl from the caller's memory and puts them into words. A
 * command's form gives a shape, which tells where the argument words and the result address lie,
 * and a signature with a letter for each argument. Decoding fetches the words, then follows those
 * that are pointers and copies what they point to, so that describing needs only the decoded
 * Argument and no longer the caller's memory. The letters must agree between recordSize(),
 * decodeArgument() and Argument::describe().
 */
#include "sim/switch/argument.h"

#include "base/strings.h"
#include "rtl8651/rtl8651.h"

namespace qm7::sim {
namespace {

// The word is an address here: as many bytes as the type has are read from it and taken as a
// number in the layout's byte order.
template <typename Number>
Argument numberAt(char kind, uintptr_t address, CallerMemory& caller) {
    return {kind, *readLayout<Number>(asBytes(caller.read(address, sizeof(Number))))};
}

// Gives 0 for a letter that stands for no record, which decodeArgument() takes as a sign to keep
// the word itself. A new record needs its letter here and in describe().
size_t recordSize(char kind) {
    switch (kind) {
        case 'm': return sizeof(Mac);
        case 'r':
        case 'R': return sizeof(aclRuleRecord);
        case 'g': return sizeof(AlgServers);
        case 'q': return sizeof(qosPolicyRule);
        case 'o': return sizeof(DemandRoute);
        case 'p': return sizeof(PolicyRoute);
        case 's': return sizeof(pppoeSessionInfo);
        default: return 0;
    }
}

std::string range(uint16_t first, uint16_t last) {
    return format("%u-%u", first, last);
}

// The separator tells how the second address of each side is meant: "/" before a mask, "-" before
// the last address of a range. The record has the same layout in both cases.
std::string describeRule(const aclRuleRecord& rule, const char* separator) {
    constexpr const char* actions[] = {"none", "permit", "drop", "to-cpu", "drop-and-log"};
    const auto index = static_cast<size_t>(rule.action());
    // The action comes from the caller and may lie outside the table, so the index is checked
    // before use.
    const std::string action = index < std::size(actions) ? actions[index] : "unknown";

    const auto side = [&](const aclRuleRecord::Addresses& addresses) {
        return addresses.address.str() + separator + addresses.maskOrLast.str();
    };
    const std::string hosts = side(rule.ip.source) + " to " + side(rule.ip.destination);
    const auto withPorts = [&](const char* protocol, const auto& match) {
        return concat(action, protocol, hosts, " ports ",
                      range(match.sourcePorts.lowest, match.sourcePorts.highest), " to ",
                      range(match.destinationPorts.lowest, match.destinationPorts.highest));
    };
    // Has no default; a kind that is none of the enumerators drops out of the switch to the last
    // line.
    switch (rule.kind()) {
        case RuleKind::Mac:
            return concat(action, " mac ", rule.mac.source.str(), "/", rule.mac.sourceMask.str());
        case RuleKind::Ip: return concat(action, " ip ", hosts);
        case RuleKind::Icmp:
            return concat(action, " icmp ", hosts, " type ", std::to_string(rule.icmp.type));
        case RuleKind::Tcp: return withPorts(" tcp ", rule.tcp);
        case RuleKind::Udp: return withPorts(" udp ", rule.udp);
    }
    return action + " unknown";
}

// Leaves out the empty slots but keeps each server's index, so slots 0 and 2 show as "0=" and "2="
// with their addresses.
std::string describeServers(const AlgServers& servers) {
    std::vector<std::string> named;
    for (size_t i = 0; i < servers.size(); ++i) {
        if (!servers[i].isZero()) named.push_back(std::to_string(i) + "=" + servers[i].str());
    }
    return "{" + join(named, " ") + "}";
}

// Serves both route records, which share these field names; what only a PolicyRoute has is added
// by the caller.
template <typename Route>
std::string describeRoute(const Route& route) {
    return concat(format("kind 0x%x ", route.kind.value()), route.firstAddress.str(), "-",
                  route.lastAddress.str(), " ports ", range(route.firstPort, route.lastPort));
}

std::string describePolicy(const qosPolicyRule& rule) {
    return concat(format("protocol %u ports ", rule.protocol.value()),
                  range(rule.firstRange[0], rule.firstRange[1]), " and ",
                  range(rule.secondRange[0], rule.secondRange[1]));
}

std::string describeSession(const pppoeSessionInfo& info) {
    return format("id %u %s/%s gateway %s server %s default %u lan %u", info.sessionId.value(),
                  info.ipAddr.str().c_str(), info.ipMask.str().c_str(), info.gwAddr.str().c_str(),
                  info.svrMac.str().c_str(), info.defaultSession, info.lanType.value());
}

// Letters for a number behind a pointer are replaced by the letter for its display: 'B', 'H' and
// 'U' differ only in the size read and all become 'u'. Texts and records are kept as bytes, and
// what is left, such as 'd' or '>', keeps the word as it came.
Argument decodeArgument(char kind, uintptr_t word, CallerMemory& caller) {
    switch (kind) {
        case 'B': return numberAt<uint8_t>('u', word, caller);
        case 'H': return numberAt<uint16_t>('u', word, caller);
        case 'U': return numberAt<uint32_t>('u', word, caller);
        case 'X': return numberAt<uint32_t>('x', word, caller);
        case 'A': return numberAt<uint32_t>('a', word, caller);
        case 'n': return {kind, 0, caller.readText(word)};
        default: break;
    }
    if (const size_t size = recordSize(kind)) return {kind, 0, caller.read(word, size)};
    return {kind, word};
}

// For shapes 'a' and 'b' the first word points to an array in the caller's memory with a slot for
// each letter of the signature. The other shapes carry their words in the block itself, so their
// signature may take at most three.
std::vector<uintptr_t> argumentWords(const CommandForm& form, const re865xIoctlBlock& block,
                                     CallerMemory& caller) {
    if (form.shape != 'a' && form.shape != 'b') return {block.w1, block.w2, block.w3};
    std::vector<uintptr_t> slots(form.signature.size());
    const size_t size = slots.size() * sizeof(uintptr_t);
    caller.read(block.w1, size).copy(reinterpret_cast<char*>(slots.data()), size);
    return slots;
}

}  // namespace

// The words and the letters advance together, except at '@', which stands for the interface's name
// and uses up no word: with "@dU", 'd' gets the first word and 'U' the second.
Arguments decodeArguments(const CommandForm& form, const re865xIoctlBlock& block,
                          std::string_view interface, CallerMemory& caller) {
    const auto words = argumentWords(form, block, caller);
    auto word = words.begin();
    Arguments arguments;
    for (char kind : form.signature) {
        arguments.push_back(kind == '@' ? Argument{'n', 0, std::string(interface)}
                                        : decodeArgument(kind, *word++, caller));
    }
    return arguments;
}

// Where the result goes, or 0 for shape 'f', which has none. Shapes 'a' and 'b' both spend the
// first word on the array, yet 'a' has its result address in the second and 'b' in the third.
uintptr_t resultAddress(const CommandForm& form, const re865xIoctlBlock& block) {
    if (form.shape == 'f') return 0;
    return form.shape == 'a' || form.shape == 'd' ? block.w2 : block.w3;
}

// Expects the letters that decoding leaves behind, not those of the signature. A record letter
// needs its bytes filled, as decodeArgument() does.
std::string Argument::describe() const {
    switch (kind) {
        case 'x': return format("0x%zx", number);
        // Narrowed to 32 bits with a sign, so 0xFFFFFFFF reads as -1.
        case 'd': return std::to_string(static_cast<int32_t>(number));
        case 'a': return address().str();
        // The word is where the command will write, so there is no value to show.
        case '>': return "out";
        case 'n': return bytes;
        case 'm': return record<Mac>().str();
        case 'r': return describeRule(record<aclRuleRecord>(), "/");
        case 'R': return describeRule(record<aclRuleRecord>(), "-");
        case 'g': return describeServers(record<AlgServers>());
        case 'q': return describePolicy(record<qosPolicyRule>());
        case 'o': return describeRoute(record<DemandRoute>());
        case 'p':
            return describeRoute(record<PolicyRoute>()) + " via " + record<PolicyRoute>().via.str();
        case 's': return describeSession(record<pppoeSessionInfo>());
        // Takes 'u' and letters without a case of their own, as unsigned decimals.
        default: return std::to_string(number);
    }
}

std::string describe(const Arguments& arguments) {
    std::vector<std::string> texts;
    for (const Argument& argument : arguments) texts.push_back(argument.describe());
    return join(texts, ", ");
}

}  // namespace qm7::sim
