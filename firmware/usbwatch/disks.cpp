#include "usbwatch/disks.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/file.h"
#include "base/process.h"
#include "base/strings.h"
#include "usbwatch/wcn_import.h"

namespace qm7 {
namespace {

constexpr char mountTableFile[] = "/var/.sys-usb";
constexpr char partitionListFile[] = "/var/.sys-fdisk";
constexpr char diskLogFile[] = "/var/.fdisk";
// Held for a whole event: the partition list is shared as much as the table is.
constexpr char eventLockFile[] = "/var/.sys-usb.lock";

constexpr std::string_view noDevice = "none";
constexpr size_t longestField = 19;
constexpr size_t slotCount = 2;

struct Slot {
    std::string device, directory;
    bool isFree() const { return device == noDevice; }
};
using MountTable = std::array<Slot, slotCount>;

struct Partition {
    std::string device;
    uint32_t type;
};

enum class Driver { Vfat, Ntfs, Any };

struct FileSystem {
    uint32_t type;
    const char* name;
    Driver driver = Driver::Vfat;
};

constexpr FileSystem fileSystems[] = {
    {0x01, "FAT12"},        {0x04, "FAT16 <32M"},
    {0x06, "FAT16"},        {0x07, "NTFS", Driver::Ntfs},
    {0x0B, "FAT32"},        {0x0C, "FAT32 LBA"},
    {0x0E, "FAT16 LBA"},    {0x0F, "EXT'D LBA"},
    {0x20, "FAT16 AVB2.0"}, {0x72, "FAT16 AVB1.1"},
};
constexpr FileSystem unknownFileSystem{0, "UNKNOWFS", Driver::Any};

std::string field(std::string_view word) {
    return std::string(word.substr(0, longestField));
}

std::optional<MountTable> readMountTable() {
    const std::string text = readFile(mountTableFile).value_or("");
    const auto words = splitWords(text);  // DEVICE = DIRECTORY, twice.
    if (words.size() < 3 * slotCount) {
        std::puts("file .sys-usb open failure !");
        return std::nullopt;
    }
    return MountTable{{{field(words[0]), field(words[2])}, {field(words[3]), field(words[5])}}};
}

bool writeMountTable(const MountTable& table) {
    std::string text;
    for (const Slot& slot : table) text += concat(slot.device, " = ", slot.directory, "\n");
    if (replaceFile(mountTableFile, text)) return true;
    std::puts("file open failure !");
    return false;
}

std::vector<Partition> listPartitions() {
    run({"fdisk", "-l"});
    const std::string text = readFile(partitionListFile).value_or("");
    removeFile(partitionListFile);

    std::vector<Partition> partitions;
    for (std::string_view line : splitLines(text)) {
        const auto words = splitWords(line);
        if (words.size() < 2 || partitions.size() == slotCount) continue;
        partitions.push_back({field(words[0]), parseNumber<uint32_t>(words[1], 16).value_or(0)});
    }
    return partitions;
}

std::optional<size_t> slotOfPort(int port) {
    if (port == 1 || port == 2) return port - 1;
    std::printf("no USB port %d !\n", port);
    return std::nullopt;
}

struct Placement {
    size_t slot;
    Partition partition;
};

// A disk is unmounted by its port, so it goes on its port's slot unless another disk is there.
std::optional<Placement> checkmountdir(const MountTable& table, size_t portSlot,
                                       const std::vector<Partition>& partitions) {
    const bool taken = partitions.size() == slotCount && !table[portSlot].isFree();
    const size_t slot = taken && table[1 - portSlot].isFree() ? 1 - portSlot : portSlot;
    for (const Partition& partition : partitions) {
        if (partition.device != table[1 - slot].device) return Placement{slot, partition};
    }
    return std::nullopt;
}

const FileSystem& checkfilesystem(const Partition& partition) {
    const auto* known = std::ranges::find(fileSystems, partition.type, &FileSystem::type);
    const FileSystem& found = known == std::end(fileSystems) ? unknownFileSystem : *known;
    const char* device = partition.device.c_str();
    publishFile(diskLogFile,
                format("fdisk: %s, %s %x, %s\n", device, device, partition.type, found.name));
    return found;
}

CommandLine mountCommand(Driver driver, const Slot& slot) {
    const auto& [device, directory] = slot;
    if (driver == Driver::Vfat) return {"busybox", "mount", "-t", "vfat", device, directory};
    if (driver == Driver::Any) return {"busybox", "mount", device, directory};
    return {"busybox", "mount", device, directory, "-o", "utf8", "-t", "ntfs"};
}

// Frees the slot; its directory, or nothing when the table cannot be kept.
std::optional<std::string> checkunmountdir(size_t slot) {
    auto table = readMountTable();
    if (!table) return std::nullopt;
    (*table)[slot].device = noDevice;
    return writeMountTable(*table) ? std::optional((*table)[slot].directory) : std::nullopt;
}

}  // namespace

void mount_usb_disk(int port) {
    const Fd lock = lockFile(eventLockFile);
    const auto partitions = listPartitions();
    auto table = readMountTable();
    const auto portSlot = slotOfPort(port);
    if (!table || !portSlot) return;
    const auto placement = checkmountdir(*table, *portSlot, partitions);
    if (!placement) return;

    Slot& slot = (*table)[placement->slot];
    slot.device = placement->partition.device;
    if (!writeMountTable(*table)) return;
    if (run(mountCommand(checkfilesystem(placement->partition).driver, slot)) == 0) {
        wsnk_start(slot.directory);
    } else {
        std::printf("mount %s failure !\n", slot.device.c_str());
        checkunmountdir(placement->slot);
    }
}

void unmount_usb_disk(int port) {
    const Fd lock = lockFile(eventLockFile);
    const auto slot = slotOfPort(port);
    const auto directory = slot ? checkunmountdir(*slot) : std::nullopt;
    if (directory) run({"busybox", "umount", *directory});
}

int find_line_in_file(const std::string& path, std::string_view prefix) {
    const auto text = readFile(path);
    if (!text) return -1;
    int number = 0;
    for (std::string_view line : splitLines(*text)) {
        ++number;
        if (line.starts_with(prefix)) return number;
    }
    return -2;
}

std::optional<std::string> usb_disk_devname(std::string_view number) {
    const int disk = leadingNumber(number);
    if (disk < 0 || disk > 'z' - 'a') return std::nullopt;
    return format("/dev/sd%c1", 'a' + disk);
}

}  // namespace qm7
