/*
 * Carries out one switch command at a time: serveCommand decodes it, carryOut acts on it, and the
 * result goes to the log and then to the caller. A command with an effect changes a copy of the
 * tables, which replaces tables_ only once the kernel has taken the ruleset made from it; followUp
 * then does the rest. Commands without an effect go to answer. start must succeed before the first
 * command, since it opens the log and loads the first ruleset. control serves a person's requests
 * and shares refused_ and the tables with the commands.
 */
#include "sim/switch/driver.h"

#include <bit>

#include "base/file.h"
#include "base/process.h"
#include "base/signals.h"
#include "base/strings.h"
#include "sim/switch/ruleset.h"

namespace qm7::sim {
namespace {

constexpr int32_t failure = -1;
constexpr LoaderVersion loaderVersion{0, 1, 0, 4};
constexpr int dialLinks = 6;

// The PCs hang on ports 3 and 2, which are LAN 1 and LAN 2, and the WAN cable on port 4.
std::array<uintptr_t, 2> portStatus(uintptr_t port) {
    constexpr uintptr_t linkAt100Full = 0b111, openCable = 0x200;
    if (port >= 2 && port <= 4) return {linkAt100Full, 0};
    return {0, openCable};
}

IntfCounters totalCounters(uintptr_t counter) {
    return counter == lanCounter ? countersOf({lanInterface}) : countersOf({wanInterface, "ppp0"});
}

}  // namespace

bool Driver::start() {
    log_ = openFile(switchLogFile, O_WRONLY | O_CREAT | O_APPEND);
    return log_ && dataPath_.load(rulesetFrame()) && dataPath_.load(ruleset(tables_));
}

void Driver::serveCommand(int channel) {
    simwire::SwitchRequest request{};
    if (readSome(channel, {reinterpret_cast<char*>(&request), sizeof request}) <= 0) return;
    Caller caller(channel);
    const uintptr_t number = request.block.command;
    const CommandForm* form = findCommand(number);
    if (!form) {
        static_cast<void>(writeAll(log_.get(), format("%zu unknown\n", number)));
        return caller.finish(EOPNOTSUPP);
    }

    // Arguments are decoded even for a refused command, so that its log line shows them.
    const Call call{*form, request.block,
                    decodeArguments(*form, request.block, request.interface, caller), caller};
    // The arguments of a lost caller may be zeros instead of its real data, so they must not reach
    // the tables.
    if (caller.lost()) return;
    const int32_t result = !refused_.contains(number) && carryOut(call) ? 0 : failure;
    static_cast<void>(writeAll(
        log_.get(), concat(std::to_string(number), " ", form->name, "(", describe(call.arguments),
                           ") = ", std::to_string(result), "\n")));

    const uintptr_t resultWord = resultAddress(*form, request.block);
    if (resultWord != 0) caller.write(resultWord, bytesOf(result));
    // With a result word, a failure travels in that word as -1 and the call itself succeeds;
    // without one, the caller sees EINVAL.
    caller.finish(result == 0 || resultWord != 0 ? 0 : EINVAL);
    // The caller has its answer before the reboot begins.
    if (result == 0 && static_cast<Command>(number) == Command::RestartSystem) {
        runInBackground({"reboot"});
    }
}

bool Driver::carryOut(const Call& call) {
    if (call.form.effect == Effect::None) return answer(call);

    Tables changed = tables_;
    // apply runs first; when it or the load fails, tables_ still holds the rows from before the
    // command.
    if (!changed.apply(call.form, call.arguments) || !dataPath_.load(ruleset(changed)))
        return false;
    tables_ = std::move(changed);
    followUp(call);
    return true;
}

// The commands that do not simply put a row into a table or take one out.
bool Driver::answer(const Call& call) {
    const Arguments& arguments = call.arguments;
    const auto matchesAt = [&](size_t position) {
        // position is copied because it belongs to the outer lambda's call, which is over when the
        // predicate runs.
        return [&, position](const Arguments& row) { return row[position] == arguments[0]; };
    };
    switch (static_cast<Command>(call.form.number)) {
        case Command::GetIntfMac: {
            const auto mac = macOf(arguments[0].bytes);
            if (mac) call.caller.write(arguments[1].number, bytesOf(*mac));
            return mac.has_value();
        }
        case Command::GetLoaderVersion:
            call.caller.write(arguments[2].number, bytesOf(loaderVersion));
            break;
        case Command::CheckEthernetPortStatus:
            // The word at w1 itself is left alone and the two status words go behind it; for port
            // 3 they are 7 and 0.
            call.caller.write(call.block.w1 + sizeof(uintptr_t),
                              bytesOf(portStatus(arguments[0].number)));
            break;
        case Command::GetIntfCounters: reportCounters(call); break;
        case Command::ResetCounter:
            countersAtReset_[arguments[0].number] = totalCounters(arguments[0].number);
            break;
        case Command::QueryRedirectOutboundNaptFlow: return reportRedirectedFlow(call);
        case Command::FlushDemandRoute: tables_.removeIf("demand-route", matchesAt(1)); break;
        case Command::FlushRateLimitGroup:
            // A rule names its group by the group's first argument, so rules must go while the
            // groups can still be looked up. For argument 7 and groups (3, 7) and (4, 9), rules
            // with 3 in position 1 go, those with 4 stay, and then group (3, 7) goes. The loop
            // walks rate-group, so it must not remove from that table.
            for (const Arguments& group : tables_["rate-group"]) {
                if (group[1] != arguments[0]) continue;
                tables_.removeIf("rate-rule",
                                 [&](const Arguments& row) { return row[1] == group[0]; });
            }
            tables_.removeIf("rate-group", matchesAt(1));
            break;
        case Command::FlushPolicyRoute:
            tables_.removeIf("policy-route", [&](const Arguments& row) {
                return row[0].record<PolicyRoute>().via == arguments[0].address();
            });
            break;
        // A command without a case here succeeds with nothing done.
        default: break;
    }
    return true;
}

// What a change of the tables means beyond the ruleset.
void Driver::followUp(const Call& call) {
    const Arguments& arguments = call.arguments;
    switch (static_cast<Command>(call.form.number)) {
        case Command::SetUpVlan: setMac(arguments[0].bytes, arguments[3].record<Mac>()); break;
        case Command::DelNaptMapping: dataPath_.forgetFlows(); break;
        case Command::SetUpstreamBandwidth:
            if (arguments[1].number != 0) break;
            for (const char* queue : {"qos-flow-unlimited", "qos-flow-limited"}) {
                tables_.removeIf(queue, [](const Arguments&) { return true; });
            }
            break;
        case Command::EnableLogging:
            if (arguments[1].number != newConnectionLog) break;
            // Watching goes on once begun, even when logging is turned off; logNewFlow checks the
            // logging table for each line and drops the line then.
            dataPath_.watchNewFlows([this](const std::string& line) { logNewFlow(line); });
            break;
        default: break;
    }
}

bool Driver::reportRedirectedFlow(const Call& call) {
    const Arguments& arguments = call.arguments;
    const auto destination = dataPath_.originalDestination(
        {arguments[1].address(), static_cast<uint16_t>(arguments[2].number)},
        static_cast<uint16_t>(arguments[6].number));
    if (!destination) return false;
    call.caller.write(arguments[3].number, bytesOf(destination->address));
    call.caller.write(arguments[4].number, bytesOf(Be16(destination->port)));
    return true;
}

void Driver::reportCounters(const Call& call) {
    using Words = std::array<uint32_t, 6>;
    const uintptr_t counter = call.arguments[0].number;
    const auto total = std::bit_cast<Words>(totalCounters(counter));
    // A counter that was never reset gets an entry of zeros here, so its full total is reported.
    const auto atReset = std::bit_cast<Words>(countersAtReset_[counter]);
    std::array<uintptr_t, total.size()> slots{};
    // Subtraction in 32 bits stays right when a counter has wrapped once: 0x10 now and 0xFFFFFFF0
    // at the reset give 0x20. Each difference is then widened to a full word for the caller.
    std::ranges::transform(total, atReset, slots.begin(), std::minus());
    call.caller.write(call.block.w1 + sizeof(uintptr_t), bytesOf(slots));
}

void Driver::logNewFlow(const std::string& line) {
    const bool on = std::ranges::any_of(tables_["logging"], [](const Arguments& row) {
        return row[1].number == newConnectionLog && row[2].number != 0;
    });
    if (on) rings_.append(newConnectionLog, line);
}

bool Driver::signalFirmware(int signal) const {
    const auto& registered = tables_["signal-pid"];
    if (registered.empty()) return false;
    const auto pid = static_cast<pid_t>(registered[0][0].number);
    // kill takes 0 as its own process group and -1 as every process it may signal, so only a
    // positive number may pass.
    return pid > 0 && kill(pid, signal) == 0;
}

std::optional<std::string> Driver::control(std::string_view request) {
    if (request == "tables") return tables_.describe();
    if (request == "reset-button" && signalFirmware(SIG_FACTORY_DEFAULT)) return "";

    const auto words = splitWords(request);
    const auto number = words.size() == 2 ? parseNumber<uint16_t>(words[1]) : std::nullopt;
    if (!number) return std::nullopt;
    if (words[0] == "refuse") {
        refused_.insert(*number);
    } else if (words[0] == "accept") {
        refused_.erase(*number);
    } else if (words[0] != "dial" || *number >= dialLinks ||
               !signalFirmware(SIG_DIAL_BASE + *number)) {
        return std::nullopt;
    }
    return "";
}

}  // namespace qm7::sim
