// Uploading firmware and settings.
#include <sys/resource.h>

#include <csignal>

#include "base/file.h"
#include "base/strings.h"
#include "support/output.h"
#include "web_fixture.h"
#include "webs/lang/messages.h"
#include "webs/site/forms.h"
#include "webs/upgrade/firmware_image.h"

namespace qm7 {
namespace {

using testing::HasSubstr;

constexpr char incompatible[] = "The version of setting file is not compatible.";
constexpr char daemonPidFile[] = "/var/run/udhcpd.pid";

std::string firmwareFile(size_t size, std::string_view kind = "\x8d\xc9",
                         std::string_view hardware = HWID) {
    std::string file = concat("head", kind);
    while (file.size() < size - hardware.size()) file += static_cast<char>(file.size() % 251);
    file.replace(file.size() - 100, 4, "\r\n--");
    return file.append(hardware);
}

class Upgrade : public WithWebServer {
protected:
    Upgrade() {
        EXPECT_EQ(cfgmgr_task(), 0u);
        // Names no process; stopping the daemon removes it.
        publishFile(daemonPidFile, "0");
    }

    void expectRefusal(const char* form, const std::string& file, const char* message,
                       std::string_view login = adminLogin) {
        SCOPED_TRACE(format("%s, %zu bytes", form, file.size()));
        const auto cells = fake::flash().cells;
        const RomeCfgParam before = record;
        EXPECT_THAT(upload(form, file, login), HasSubstr(message));
        EXPECT_TRUE(fake::flash().cells == cells);
        EXPECT_TRUE(sameBytes(record, before));
        EXPECT_TRUE(fileExists(daemonPidFile));
        EXPECT_FALSE(fileExists(uploadSpoolFile));
        EXPECT_THAT(fake::programs.lines, testing::IsEmpty());
    }

    static std::string runImage(size_t size) {
        std::vector<uint8_t> image(size);
        EXPECT_EQ(flashdrv_read(image, flashdrv_getRunImageAddr()), 0u);
        return std::string(asText(image));
    }
};

TEST_F(Upgrade, FirmwareIsWrittenWithoutItsTrailer) {
    const std::string file = firmwareFile(minFirmwareFileSize + 1, "\xd9\x2f");
    EXPECT_THAT(outputOf([&] { upload("tools_firmw.cgi", file); }),
                HasSubstr("Upload Firmsize 917481, end:917509 \n"));
    EXPECT_TRUE(runImage(file.size()) ==
                file.substr(0, file.size() - HWID.size()) + std::string(HWID.size(), '\xff'));
    EXPECT_FALSE(fileExists(daemonPidFile));
    EXPECT_THAT(fake::programs.lines, testing::ElementsAre("gpio 1 1 6 5", "gpio 2 1 10 9",
                                                           "ifconfig ath0 down", "gpio 0 &"));
}

TEST_F(Upgrade, BadFirmwareTouchesNothing) {
    constexpr auto form = "tools_firmw.cgi";
    constexpr size_t size = minFirmwareFileSize;
    expectRefusal(form, "", "No file has been chosen.");
    expectRefusal(form, firmwareFile(size - 1), "The chosen file is not a firmware file.");
    expectRefusal(form, firmwareFile(size, "\x8d\xca"), incompatible);
    expectRefusal(form, firmwareFile(size, "\x8d\xc9", "KESTRIN-QM7-RTL8651-REV2"), incompatible);
    expectRefusal(form, firmwareFile(flashdrv_getRunImageCapacity() + HWID.size() + 1),
                  incompatible);
    expectRefusal(form, firmwareFile(8389632), "400 Bad Request");
    expectRefusal(form, firmwareFile(size), "Only <b>admin</b>", userLogin);
}

TEST_F(Upgrade, AFileThatDidNotFitTheSpoolIsRefused) {
    const std::string settings = bodyOf(get("CONFIG.BIN"));
    rlimit usual;
    getrlimit(RLIMIT_FSIZE, &usual);
    const rlimit tight{settings.size() + 10, usual.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    const std::string reply = upload("load.cgi", settings + settings);
    setrlimit(RLIMIT_FSIZE, &usual);
    EXPECT_THAT(reply, HasSubstr(incompatible));
}

TEST_F(Upgrade, AnAbandonedUploadLeavesNoSpool) {
    EXPECT_EQ(exchange(concat("POST /load.cgi HTTP/1.0\r\nAuthorization: ", adminLogin,
                              "\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                              "Content-Length: 20000\r\n\r\n--b\r\nfilename=f\r\n\r\nthe start")),
              "");
    EXPECT_FALSE(fileExists(uploadSpoolFile));
}

TEST_F(Upgrade, DownloadedSettingsLoadBackAndExtraBytesAreIgnored) {
    record.pppCfgParam.username = "saved";
    const std::string settings = bodyOf(get("config.bin"));
    post("restore.cgi", "");
    EXPECT_NE(savedRecord().pppCfgParam.username, "saved");

    EXPECT_THAT(outputOf([&] { upload("load.cgi", settings + "more"); }),
                HasSubstr("Upload Firmsize 16820, end:16824 \n"));
    EXPECT_EQ(asText(bytesOf(record)), settings);
    EXPECT_EQ(savedRecord().pppCfgParam.username, "saved");
    EXPECT_FALSE(fileExists(daemonPidFile));
}

TEST_F(Upgrade, WhatIsNoRecordTouchesNothing) {
    const std::string settings = bodyOf(get("CONFIG.BIN"));
    const auto withBytes = [&](const auto& field) {
        const size_t offset = bytesOf(field).data() - bytesOf(record).data();
        return std::string(settings).replace(offset, sizeof field, sizeof field, 'x');
    };
    for (const std::string& file :
         {settings.substr(1), std::string(settings.size(), '\0'), firmwareFile(minFirmwareFileSize),
          concat(settings, HWID), withBytes(record.mgmtCfgParam[userRow].password),
          withBytes(record.bvssCfgParam.pc_user_cnt)}) {
        // The console tells the size first, also of a file that is refused.
        EXPECT_THAT(
            outputOf([&] { expectRefusal("load.cgi", file, incompatible); }),
            HasSubstr(format("Upload Firmsize %zu, end:%zu \n", file.size(), file.size() + 4)));
    }
}

TEST_F(Upgrade, SettingsThatWouldCutTheLanOffAreRefusedInTheLanPagesWords) {
    IfCfgParam& lan = record.ifCfgParam[lanRow];
    const std::tuple<Ipv4, Ipv4, Msg> cases[] = {
        {{}, {}, Msg::InvalidLanAddress},
        {{192, 168, 0, 1}, {}, Msg::InvalidLanMask},
        {{192, 168, 0, 1}, {255, 255, 255, 254}, Msg::InvalidLanMask},
        {{192, 168, 0, 255}, {255, 255, 255, 0}, Msg::InvalidLanAddress},
        {{239, 255, 255, 250}, {255, 255, 255, 0}, Msg::InvalidLanAddress},
    };
    for (const auto& [address, mask, message] : cases) {
        const IfCfgParam kept = lan;
        lan.ipAddr = address;
        lan.ipMask = mask;
        const std::string settings = bodyOf(get("CONFIG.BIN"));
        lan = kept;
        expectRefusal("load.cgi", settings, formatMessage(message, {}).c_str());
    }
    // A LAN of two hosts serves one PC, from a pool that moved into it.
    lan.ipAddr = {10, 1, 2, 1};
    lan.ipMask = {255, 255, 255, 252};
    record.dhcpsCfgParam.startIp = record.dhcpsCfgParam.endIp = 2;
    const std::string settings = bodyOf(get("CONFIG.BIN"));
    upload("load.cgi", settings);
    EXPECT_TRUE(restartWasOrdered());
    EXPECT_EQ(savedRecord().ifCfgParam[lanRow].ipMask, Ipv4(255, 255, 255, 252));
}

// Each value is checked as its page checks it, so that no file gives the router what no page can.
TEST_F(Upgrade, SettingsThatAPageWouldRefuseAreRefusedInItsWords) {
    using Change = void (*)(RomeCfgParam&);
    const std::pair<Change, Msg> cases[] = {
        {[](RomeCfgParam& r) {
             r.dhcpsCfgParam.manualIp[0] = {192, 168, 0, 1};
         },
         Msg::ReservationOutsideLan},
        {[](RomeCfgParam& r) {
             r.dhcpsCfgParam.manualIp[1] = {192, 168, 1, 7};
         },
         Msg::ReservationOutsideLan},
        {[](RomeCfgParam& r) {
             r.ifCfgParam[lanRow].ipMask = {255, 255, 255, 252};
         },
         Msg::PoolOutsideLan},
        {[](RomeCfgParam& r) { r.dhcpsCfgParam.startIp = r.dhcpsCfgParam.endIp = 1; },
         Msg::PoolOutsideLan},
        {[](RomeCfgParam& r) { r.dhcpsCfgParam.startIp = 0; }, Msg::PoolOutsideLan},
        {[](RomeCfgParam& r) { r.dhcpsCfgParam.endIp = 255; }, Msg::PoolOutsideLan},
        {[](RomeCfgParam& r) { r.dhcpsCfgParam.startIp = 200; }, Msg::PoolOutsideLan},
        {[](RomeCfgParam& r) { r.mgmtCfgParam[adminRow].name = "ad:min"; },
         Msg::InvalidAccountName},
        {[](RomeCfgParam& r) { r.mgmtCfgParam[userRow].name = ""; }, Msg::InvalidAccountName},
        {[](RomeCfgParam& r) { r.mgmtCfgParam[userRow].name = "us\ter"; }, Msg::InvalidAccountName},
        {[](RomeCfgParam& r) { r.pppCfgParam.dial_number = "*99 1#"; }, Msg::InvalidDialAccount},
        {[](RomeCfgParam& r) { r.dhcpsCfgParam.password_2g = "a\nb"; }, Msg::InvalidDialAccount},
        {[](RomeCfgParam& r) { r.wlanCfgParam[0].ssid = ""; }, Msg::SsidEmpty},
        {[](RomeCfgParam& r) {
             r.wlanCfgParam[0].authType = AUTH_WPA_PSK;
             r.wlanCfgParam[0].passphrase = "short";
         },
         Msg::InvalidPassphrase},
    };
    record.wlanCfgParam[0].enable = 1;
    record.dhcpsCfgParam.enable = 1;
    for (const auto& [change, message] : cases) {
        const RomeCfgParam kept = record;
        change(record);
        const std::string settings = bodyOf(get("CONFIG.BIN"));
        record = kept;
        expectRefusal("load.cgi", settings, formatMessage(message, {}).c_str());
    }
    // A server that is off hands out nothing, and a radio that is off has no name to give.
    record.dhcpsCfgParam.enable = 0;
    record.dhcpsCfgParam.startIp = 1;
    record.dhcpsCfgParam.endIp = 1;
    record.wlanCfgParam[0].enable = 0;
    record.wlanCfgParam[0].ssid = "";
    const std::string settings = bodyOf(get("CONFIG.BIN"));
    upload("load.cgi", settings);
    EXPECT_TRUE(restartWasOrdered());
}

TEST_F(Upgrade, AFailedWriteIsReportedAndRestartsNothing) {
    const std::string settings = bodyOf(get("CONFIG.BIN"));
    record.pppCfgParam.username = "running";
    breakFlash();
    EXPECT_THAT(upload("load.cgi", settings), HasSubstr("writing to flash memory failed"));
    EXPECT_EQ(record.pppCfgParam.username, "running");

    breakFlash(flashdrv_getRunImageAddr() + 1000);
    EXPECT_THAT(upload("tools_firmw.cgi", firmwareFile(minFirmwareFileSize)),
                HasSubstr("The firmware could not be written"));
    EXPECT_FALSE(restartWasOrdered());
}

}  // namespace
}  // namespace qm7
