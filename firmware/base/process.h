// Starting outside programs from an argument list. No shell is involved, so no argument can
// become a command. A program starts with default signal handling and only the standard streams.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm7 {

// The program (looked up in /bin, /sbin, /usr/bin and /usr/sbin unless it holds a "/") and its
// arguments.
using CommandLine = std::vector<std::string>;

struct RunOptions {
    std::optional<std::vector<std::string>> environment;  // "NAME=value"; else the caller's.
    std::string name;                                     // argv[0], when it is not the program.
    std::string output;                                   // A file that takes the standard output.
    bool newSession = false;
};

inline constexpr int notStarted = 127;

// Waits for the program. Its exit status; `notStarted`; or 128 plus the signal that ended it.
int run(const CommandLine& command, const RunOptions& options = {});

// Starts the program as a child of init, so that it leaves no zombie. False when no process could
// be made; a program that cannot be executed says so and exits with `notStarted`.
bool runInBackground(const CommandLine& command, const RunOptions& options = {});

}  // namespace qm7
