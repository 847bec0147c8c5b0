/*
 * Chooses an option file and the pid files from the shape of the command line, then reads the file
 * line by line into one PppOptions. A line can name a further file, which is read into the same
 * options at that point, so a later setting replaces an earlier one wherever it stands. One
 * unreadable file makes the whole reading fail.
 */
#include "options.h"

#include <cstdio>

#include "base/encode.h"
#include "base/file.h"
#include "base/strings.h"

namespace qm7::sim {
namespace {

// Declared ahead because the two functions call each other for nested files.
bool readOptionFile(const std::string& path, PppOptions& options);

// Needs at least one word. The value is the last word, which for an option of a single word is the
// option itself.
bool applyLine(const std::vector<std::string>& words, PppOptions& options) {
    const std::string& name = words.front();
    const std::string& value = words.back();
    if (name == "file") return readOptionFile(value, options);
    if (name == "connect") options.connectScript = value;
    if (name == "disconnect") options.disconnectScript = value;
    if (name == "user" || name == "name") options.user = value;
    if (name == "lock") options.locksDevice = true;
    if (name.starts_with("/dev/")) options.device = name;
    if (name.ends_with(":0.0.0.0") && !name.starts_with("0.")) {
        options.localAddress = name.substr(0, name.find(':'));
    }
    return true;
}

bool readOptionFile(const std::string& path, PppOptions& options) {
    const auto text = readFile(path);
    if (!text) {
        std::perror(concat("pppd: ", path).c_str());
        return false;
    }
    for (std::string_view line : splitLines(*text)) {
        const auto words = splitPppdWords(line);
        if (!words.empty() && !line.starts_with('#') && !applyLine(words, options)) return false;
    }
    return true;
}

}  // namespace

// The three forms differ in their count of words and their keywords. Only a session number sets
// the unit: "1" reads /var/ppp/options1 and is unit 1, and the others stay at unit 0.
std::optional<PppOptions> readOptions(const std::vector<std::string>& words) {
    PppOptions options;
    std::string file;
    if (words.size() == 2 && words[0] == "call") {
        file = "/etc/ppp/peers/" + words[1];
        options.pidFiles = {"/var/run/ppp0.pid"};
    } else if (words.size() == 4 && words[0] == "file" && words[2] == "tunnel") {
        file = words[1];
        options.pidFiles = {"/var/run/pppd0.pid", concat("/var/run/", words[3], ".pid")};
    } else if (const auto session = parseNumber<unsigned>(words.size() == 1 ? words[0] : "")) {
        file = format("/var/ppp/options%u", *session);
        options.pidFiles = {format("/var/run/pppd%u.pid", *session)};
        options.unit = *session;
        options.isPppoe = true;
    } else {
        std::fputs("usage: pppd call PEER | SESSION | file OPTIONS tunnel CLIENT\n", stderr);
        return std::nullopt;
    }
    return readOptionFile(file, options) ? std::optional(options) : std::nullopt;
}

}  // namespace qm7::sim
