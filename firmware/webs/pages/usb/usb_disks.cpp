#include "webs/pages/usb/usb_disks.h"

#include <cstdio>

#include "base/encode.h"
#include "base/file.h"
#include "base/process.h"
#include "base/strings.h"

namespace qm7 {
namespace {

constexpr char mountTable[] = "/var/.sys-usb";
constexpr char usageFile[] = "/var/.sys-df";
constexpr std::string_view noDevice = "none";

struct Mount {
    std::string device, directory;
};

std::optional<std::vector<Mount>> readMounts() {
    const auto text = readFile(mountTable);
    if (!text) {
        std::puts("file open failure !");
        return std::nullopt;
    }
    std::vector<Mount> mounts;
    for (std::string_view line : splitLines(*text)) {
        const auto words = splitWords(line);
        if (words.size() == 3) mounts.push_back({std::string(words[0]), std::string(words[2])});
    }
    return mounts;
}

struct Usage {
    std::string size, used, available, percent;
};

Usage usageOf(const std::string& device) {
    run({"busybox", "df", "-h", device}, {.output = usageFile});
    const std::string report = readFile(usageFile).value_or("");
    removeFile(usageFile);

    for (std::string_view line : splitLines(report)) {
        const auto words = splitWords(line);
        if (words.size() < 5 || words[0] != device) continue;
        return {concat(words[1], "B"), concat(words[2], "B"), concat(words[3], "B"),
                std::string(words[4])};
    }
    return {};
}

}  // namespace

std::string usbRoot(unsigned slot) {
    return format("/mnt/usb%u/", slot);
}

std::optional<std::string> check_usb(unsigned slot) {
    const auto mounts = readMounts();
    if (!mounts || slot < 1 || slot > mounts->size()) return std::nullopt;
    const std::string& device = (*mounts)[slot - 1].device;
    if (device == noDevice) return std::nullopt;
    return device;
}

bool usb_release_slot(std::string_view directory) {
    const auto mounts = readMounts();
    if (!mounts) return false;
    std::string table;
    for (const Mount& mount : *mounts) {
        const std::string_view device = mount.directory == directory ? noDevice : mount.device;
        table += concat(device, " = ", mount.directory, "\n");
    }
    return replaceFile(mountTable, table);
}

std::string usb_slot_state(const VarEntry& row) {
    return check_usb(row.min) ? "1" : "-1";
}

std::string usb_disk_usage(const VarEntry& row) {
    const auto device = check_usb(row.min == 0 ? 1 : 2);
    const Usage usage = device ? usageOf(*device) : Usage{};
    std::string cells;
    for (const std::string& figure : {usage.size, usage.used, usage.available, usage.percent}) {
        cells += concat("<td>", htmlEscape(figure), "</td>");
    }
    return concat("<tr>", cells, "</tr>");
}

}  // namespace qm7
