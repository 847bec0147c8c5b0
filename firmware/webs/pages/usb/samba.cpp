#include "webs/pages/usb/samba.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/file.h"
#include "base/process.h"
#include "base/strings.h"
#include "board/template_file.h"
#include "webs/model/web_model.h"

namespace qm7 {
namespace {

constexpr char globalTemplate[] = "/etc/config/smb.dat";
constexpr char globalSection[] = "/var/.sys-smb";
constexpr char stagedShares[] = "/var/attrib.txt";
constexpr char configuration[] = "/var/smb.conf";
constexpr std::string_view shareStart = ";start", shareEnd = ";end";
constexpr const char* daemons[] = {"smbd", "nmbd"};
constexpr ShareRights allRights{.browsable = true, .writeable = true};

bool wholeDiskIsShared(unsigned slot) {
    return slot == 1 ? SWUSB1 : SWUSB2;
}

const char* yesOrNo(bool right) {
    return right ? "yes" : "no";
}

// A backslash would join the next line to this one.
bool fitsOneLine(std::string_view text) {
    return !hasControlCharacter(text) && !contains(text, "\\");
}

// A section named "global" would change the server's own settings.
bool isShareName(std::string_view name) {
    return !name.empty() && fitsOneLine(name) && !contains(name, "]") &&
           !equalsNoCase(trim(name), "global");
}

// Judged by where the path really leads, past any ".." and any symbolic link.
bool isOnDisk(std::string_view path, unsigned slot) {
    const std::unique_ptr<char, void (*)(void*)> real(realpath(std::string(path).c_str(), nullptr),
                                                      std::free);
    return real && concat(real.get(), "/").starts_with(usbRoot(slot));
}

// The slot's template, filled in. Without a `name` the share keeps the template's.
std::optional<std::string> shareSection(unsigned slot, std::string_view path, ShareRights rights,
                                        std::string_view name = {}) {
    const auto text = readFile(format("/etc/config/mntsmb%u.dat", slot));
    if (!text) return std::nullopt;
    const std::string section = fillTemplate(*text, [&](const std::string& line) {
        const std::string_view key = trim(line);
        if (key.starts_with("[QM7_USB") && !name.empty()) return concat("[", name, "]\n");
        if (key.starts_with("path")) return concat("path = ", path, "\n");
        if (key.starts_with("browsable"))
            return format("browsable = %s\n", yesOrNo(rights.browsable));
        if (key.starts_with("writeable"))
            return format("writeable = %s\n", yesOrNo(rights.writeable));
        return line;
    });
    return concat(shareStart, "\n", section, shareEnd, "\n");
}

// Each with its two marker lines.
std::vector<std::string> configuredShares() {
    const std::string text = readFile(configuration).value_or("");
    std::vector<std::string> shares;
    bool inShare = false;
    for (std::string_view line : splitLines(text)) {
        if (trim(line) == shareStart) {
            shares.emplace_back();
            inShare = true;
        }
        if (inShare) shares.back() += concat(line, "\n");
        if (trim(line) == shareEnd) inShare = false;
    }
    return shares;
}

bool hasSetting(std::string_view share, std::string_view key, std::string_view value) {
    return contains(share, concat("\n", key, " = ", value, "\n"));
}

std::string sharesExcept(std::string_view path) {
    std::string kept;
    for (const std::string& share : configuredShares()) {
        if (!hasSetting(share, "path", path)) kept += share;
    }
    return kept;
}

bool writeConfiguration(std::string_view shares) {
    const auto global = readFile(globalSection);
    return global && replaceFile(configuration, concat(*global, shares));
}

bool isFileServer(pid_t pid) {
    const std::string status = readFile(format("/proc/%d/stat", pid)).value_or("");
    return std::ranges::any_of(daemons, [&](const char* name) {
        return status.starts_with(format("%d (%s) ", pid, name));
    });
}

}  // namespace

bool sys_config_setup() {
    const auto text = readFile(globalTemplate);
    if (!text) {
        std::printf(" fopen %s file fail !\n", globalTemplate);
        return false;
    }
    const std::string global = fillTemplate(*text, [](const std::string& line) {
        const auto& lan = cfg.lan_ip.octets;
        if (!contains(line, "hosts allow")) return line;
        return format("hosts allow = %d.%d.%d.\n", lan[0], lan[1], lan[2]);
    });
    if (!replaceFile(globalSection, global)) {
        std::printf(" Open %s file fail !\n", globalSection);
        return false;
    }
    return writeConfiguration("");
}

bool add_share_attrib(std::string_view path, ShareRights rights, std::string_view share,
                      unsigned slot) {
    if (!isOnDisk(path, slot) || !fitsOneLine(path) || !isShareName(share)) return false;
    if (rights == ShareRights{}) return true;

    const auto section = shareSection(slot, path, rights, share);
    return section && replaceFile(stagedShares, readFile(stagedShares).value_or("") + *section);
}

bool build_smb_conf() {
    std::string shares = readFile(stagedShares).value_or("");
    for (unsigned slot = 1; slot <= usbSlotCount; ++slot) {
        if (!wholeDiskIsShared(slot)) continue;
        const auto section = shareSection(slot, usbRoot(slot), allRights);
        if (!section) return false;
        shares += *section;
    }
    if (!writeConfiguration(shares)) return false;
    removeFile(stagedShares);
    return true;
}

bool set_whole_disk_share(unsigned slot) {
    const auto section = shareSection(slot, usbRoot(slot), allRights);
    return section && writeConfiguration(sharesExcept(usbRoot(slot)) + *section);
}

bool del_sfolder(std::string_view path) {
    return writeConfiguration(sharesExcept(path));
}

ShareRights query_sfolder_attrib(std::string_view path, unsigned slot) {
    if (wholeDiskIsShared(slot)) return allRights;
    for (const std::string& share : configuredShares()) {
        if (!hasSetting(share, "path", path)) continue;
        return {hasSetting(share, "browsable", "yes"), hasSetting(share, "writeable", "yes")};
    }
    return {};
}

void samba_start() {
    for (const char* daemon : daemons) run({daemon, "-D"});
}

// The daemons lock their pid files, but so do other programs. A daemon may be listed with more than
// one lock; it is asked to stop once.
void samba_stop() {
    const std::string locks = readFile("/proc/locks").value_or("");
    constexpr std::string_view writeLock = "WRITE ";
    std::vector<pid_t> stopped;
    for (std::string_view line : splitLines(locks)) {
        const size_t found = line.find(writeLock);
        if (found == std::string_view::npos) continue;
        const pid_t holder = leadingNumber(line.substr(found + writeLock.size()));
        if (!isFileServer(holder) || std::ranges::find(stopped, holder) != stopped.end()) continue;
        stopped.push_back(holder);
        run({"kill", "-15", std::to_string(holder)});
    }
}

void samba_restart() {
    samba_stop();
    samba_start();
}

}  // namespace qm7
