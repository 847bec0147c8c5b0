// Pid files: how the router's programs find and signal each other.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace qm7 {

inline constexpr char websPidFile[] = "/var/run/webs.pid";
inline constexpr char priorityPidFile[] = "/var/run/priority.pid";
inline constexpr char ruletimerPidFile[] = "/var/run/sched.pid";
inline constexpr char wardproxyPidFile[] = "/var/run/wardproxy.pid";
inline constexpr char bvdpdPidFile[] = "/var/run/bvdp.pid";

// Writes the caller's pid, followed by `ending`.
bool writePidFile(const std::string& path, std::string_view ending = "\n");

// Only ever a positive pid: kill(2) takes 0 and below for whole groups of processes.
std::optional<pid_t> readPidFile(const std::string& path);

// Whether the file names a process that exists.
bool isRunning(const std::string& pidFile);

// Prints `label` and the pid, and signals it. 0, or -1 when the file names no process.
int send_signal(const std::string& pidFile, int signal, const char* label = "pid1");

}  // namespace qm7
