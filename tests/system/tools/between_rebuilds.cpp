// between-rebuilds COMMAND...: runs the command while nobody is changing the firewall's rules.
#include "base/process.h"
#include "board/firewall_rules.h"

int main(int argc, char** argv) {
    const qm7::Fd lock = qm7::lockFirewall();
    return qm7::run(qm7::CommandLine(argv + 1, argv + argc));
}
