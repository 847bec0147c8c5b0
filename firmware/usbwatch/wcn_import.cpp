#include "usbwatch/wcn_import.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "base/encode.h"
#include "base/file.h"
#include "base/pid_file.h"
#include "base/signals.h"
#include "base/strings.h"
#include "config/record.h"
#include "usbwatch/wcn_settings.h"

namespace qm7 {
namespace {

constexpr size_t longestSettingsFile = 999;
constexpr mode_t forEveryone = 0777;

// The kind (S_IFREG, S_IFDIR, ...) of the entry itself; 0 when there is none.
mode_t kindOf(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

std::optional<std::string> readSettingsFile(const std::string& directory) {
    for (const char* name : {"/SMRTNTKY", "/smrtntky"}) {
        const std::string folder = directory + name;
        const std::string path = folder + "/Wsetting.wfc";
        if (kindOf(folder) != S_IFDIR || kindOf(path) != S_IFREG) continue;
        if (auto text = readFile(path, longestSettingsFile)) return text;
    }
    return std::nullopt;
}

std::string deviceProfile(const WcnResult& result) {
    const std::pair<std::string_view, std::string_view> device_element_name[] = {
        {"configId", result.configId},  {"manufacturer", "Tavrel"},  {"modelName", "PV-317T"},
        {"serialNumber", "1234567890"}, {"firmwareVersion", "1.00"}, {"deviceType", "Other"},
    };
    std::string profile =
        R"(<?xml version="1.0"?>)"
        R"(<device xmlns="http://www.microsoft.com/provisioning/DeviceProfile/2004">)";
    // The configId was decoded when it was read: it is encoded again here, like every value.
    const auto add = [&](std::string_view name, std::string_view value) {
        profile += concat("<", name, ">", htmlEscape(value), "</", name, ">");
    };
    for (const auto& [name, value] : device_element_name) add(name, value);
    if (!result.configError.empty()) add("configError", result.configError);
    return profile + "</device>";
}

bool write_device_setting(std::string_view profile, std::string path) {
    for (const char* folder : {"/smrtntky", "/DEVICE"}) {
        path += folder;
        mkdir(path.c_str(), forEveryone);
        if (kindOf(path) != S_IFDIR) return false;
    }
    const auto& mac = pRomeCfgParam->ifCfgParam[wanRow].mac.octets;
    appendf(path, "/%02x%02x%02x%02x.wfc", mac[2], mac[3], mac[4], mac[5]);
    if (const mode_t kind = kindOf(path); kind != 0 && kind != S_IFREG) return false;

    const Fd file = openFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
    if (!file || !writeAll(file.get(), profile)) return false;
    fchmod(file.get(), forEveryone);
    // The owner pulls the stick out without warning.
    return fsync(file.get()) == 0;
}

// Whether the settings changed.
bool wsnk1(const std::string& directory) {
    const auto file = readSettingsFile(directory);
    if (!file) {
        std::puts("can not open file Wsetting.wfc\ncan not open file Wsetting.wfc!");
        return false;
    }
    if (!pRomeCfgParam && !attachRecord()) return false;

    WlanCfgParam& card = pRomeCfgParam->wlanCfgParam[0];
    const WlanCfgParam before = card;
    if (!write_device_setting(deviceProfile(applyWcnSettings(*file, card)), directory)) {
        std::puts("can not write the device profile!");
    }
    return !sameBytes(card, before);
}

}  // namespace

void wsnk_start(const std::string& directory) {
    if (wsnk1(directory)) send_signal(websPidFile, SIG_WCN_UPDATE, "wcn: pid");
}

}  // namespace qm7
