// Settings that come from outside: the flash image, an uploaded record and a stick's file.
#include <sys/stat.h>

#include "base/file.h"
#include "base/strings.h"
#include "board/wireless.h"
#include "config/cfgmgr.h"
#include "fuzz/harness.h"
#include "fuzz/quick_flash.h"
#include "fuzz/router.h"
#include "usbwatch/wcn_import.h"

namespace qm7::fuzz {
namespace {

// The counts of rows are loaded as they were stored, and nothing but the codec reads them.
bool textsAreTerminated(RomeCfgParam loaded) {
    BvssCfgParam& parental = loaded.bvssCfgParam;
    parental.pc_user_cnt = parental.general.schedule_cnt = 0;
    for (PcUser& user : parental.pc_user) user.user_control.schedule_cnt = 0;
    return recordIsWellFormed(loaded);
}

void saveAndLoad() {
    require(cfgmgr_task() == 0, "what was loaded can be saved");
    cfgmgr_init();
}

// The input is the items of an image whose check word is right.
void flashImage(std::string_view input) {
    tlv2cfg(asBytes(input), record);
    require(textsAreTerminated(record), "every loaded text is terminated");

    flash.settings = {};
    std::memcpy(flash.settings.data(), input.data(), std::min<size_t>(input.size(), ccfgImageSize));
    setCheckWord(flash.settings);
    liveOnStoredSettings();

    if (isBlank(record)) return;
    saveAndLoad();
    const RomeCfgParam once = record;
    saveAndLoad();
    require(sameBytes(record, once), "a second save loses nothing more");
}

// An edit is an offset of two bytes and a length of one. Up to 127, that many bytes follow; from
// 128 on, one byte that is repeated `length - 127` times.
RomeCfgParam edited(RomeCfgParam file, Bytes edits) {
    constexpr size_t headerSize = 3, longestText = 127;
    while (edits.size() > headerSize) {
        const size_t offset = readLayout<Be16>(edits)->value() % sizeof file, length = edits[2];
        const MutableBytes place = mutableBytesOf(file).subspan(offset);
        const bool isRun = length > longestText;
        edits = edits.subspan(headerSize);
        const Bytes value = edits.first(std::min(isRun ? 1 : length, edits.size()));
        if (isRun) {
            std::fill_n(place.begin(), std::min(length - longestText, place.size()), value[0]);
        } else {
            std::copy_n(value.begin(), std::min(value.size(), place.size()), place.begin());
        }
        edits = edits.subspan(value.size());
    }
    return file;
}

// The input is edits to the factory record, which is then uploaded.
void uploadedRecord(std::string_view input) {
    startServer();
    const RomeCfgParam before = record, file = edited(record, asBytes(input));
    postMultipart("load.cgi", concat("--XyZ\r\nContent-Disposition: filename=f\r\n\r\n",
                                     asText(bytesOf(file)), "\r\n--XyZ--\r\n"));
    if (restartWasOrdered()) {
        liveOnStoredSettings();
        liveOnStoredConnectionType();
    } else {
        require(sameBytes(record, before) && flash.writes == 0, "a refused record changes nothing");
    }
}

// The input is the stick's Wsetting.wfc.
void stickFile(std::string_view input) {
    mkdir("/var/SMRTNTKY", 0755);
    publishFile("/var/SMRTNTKY/Wsetting.wfc", input);
    record.ifCfgParam[wanRow].mac = {};
    RomeCfgParam expected = record;
    wsnk_start("/var");

    const auto profile = readFile("/var/smrtntky/DEVICE/00000000.wfc");
    require(profile.has_value(), "the stick is left a profile");
    if (!profile->ends_with("</configError></device>")) {
        expected.wlanCfgParam[0] = record.wlanCfgParam[0];
    }
    require(sameBytes(record, expected), "only a good file changes settings, and only the radio's");
    require(recordIsWellFormed(record), "the stick's texts fit their slots");

    removeFile("/var/SMRTNTKY/Wsetting.wfc");
    removeFile("/var/smrtntky/DEVICE/00000000.wfc");
    wlan_init();
    requireNoPlantedLineInFiles();
    startServer();
    get("h_wireless.html");
}

const Target targets[] = {
    {"settings_image", flashImage}, {"settings_upload", uploadedRecord}, {"stick_file", stickFile}};

}  // namespace
}  // namespace qm7::fuzz
