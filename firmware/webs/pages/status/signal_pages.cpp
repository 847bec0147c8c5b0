// The small pages that show the strength of the modem's signal.
#include "base/file.h"
#include "webs/pages/status/status.h"

namespace qm7 {
namespace {

constexpr int fullSignal = 10;

std::string show_signal(const VarEntry&) {
    const int level = readNumberFile(signalLevelFile).value_or(0);
    return std::to_string(level >= 0 && level <= fullSignal ? level : 0);
}

constexpr VarEntry barRows[] = {row::value("get_signal_value", show_signal, VF_RAW)};
constexpr VarEntry numberRows[] = {row::value("strength", show_signal, VF_RAW)};
constexpr VarEntry openerRows[] = {row::input("webpage")};

}  // namespace

constinit const VarTable wsignal_htm_vars = barRows;
constinit const VarTable wsignalnum_htm_vars = numberRows;
constinit const VarTable signalstatus_htm_vars = openerRows;

}  // namespace qm7
