// Sharing folders of the USB disks. No page leads to these functions, so they are called directly.
#include <sys/mount.h>
#include <sys/prctl.h>

#include <filesystem>

#include "page_fixture.h"
#include "support/forked.h"
#include "webs/pages/usb/samba.h"
#include "webs/pages/usb/usb_folders.h"

namespace qm7 {
namespace {

namespace fs = std::filesystem;

constexpr ShareRights readOnly{.browsable = true}, readWrite{true, true};

VarEntry rowFor(uint32_t argument) {
    return {.min = argument};
}

// A disk in the first slot, and the router's own templates.
class UsbSharing : public WithPages {
protected:
    void SetUp() override {
        fs::copy(ROOTFS_DIR "/etc/config", "/var/config",
                 fs::copy_options::recursive | fs::copy_options::skip_symlinks);
        ASSERT_EQ(mount("tmpfs", "/etc", "tmpfs", 0, nullptr), 0);
        ASSERT_EQ(mount("tmpfs", "/mnt", "tmpfs", 0, nullptr), 0);
        fs::create_directory_symlink("/var/config", "/etc/config");
        fs::create_directories("/mnt/usb1/music/jazz");
        publishFile("/var/.sys-usb", "/dev/sda1 = /mnt/usb1\nnone = /mnt/usb2\n");
        cfg.lan_ip = {10, 1, 2, 3};
        ASSERT_TRUE(sys_config_setup());
    }

    void TearDown() override {
        umount("/mnt");
        umount("/etc");
        SWUSB1 = false;
        usb1_page = 1;
        usb_dir_up(1);
    }

    static std::string configuration() { return readFile("/var/smb.conf").value(); }

    static std::string listing() {
        std::string rows;
        for (int index = 0; const auto item = usb_folder_list(rowFor(1), index); ++index)
            rows += *item;
        return rows;
    }
};

TEST_F(UsbSharing, ASlotShowsItsDiskUntilItIsReleased) {
    fake::programs.onRun = [](const CommandLine&, const RunOptions& options) {
        publishFile(options.output,
                    "Filesystem Size Used Available Use% Mounted on\n"
                    "/dev/sda1    1.9G   500M   1.4G  26% /mnt/usb1\n");
        return 0;
    };
    EXPECT_EQ(usb_slot_state(rowFor(1)) + usb_slot_state(rowFor(2)), "1-1");
    EXPECT_EQ(usb_disk_usage(rowFor(0)),
              "<tr><td>1.9GB</td><td>500MB</td><td>1.4GB</td><td>26%</td></tr>");

    ASSERT_TRUE(usb_release_slot("/mnt/usb1"));
    EXPECT_EQ(readFile("/var/.sys-usb"), "none = /mnt/usb1\nnone = /mnt/usb2\n");
    EXPECT_EQ(usb_disk_usage(rowFor(0)), "<tr><td></td><td></td><td></td><td></td></tr>");
}

TEST_F(UsbSharing, SharesAreAddedAndDroppedOneByOne) {
    ASSERT_TRUE(add_share_attrib("/mnt/usb1/music/jazz", readWrite, "jazz", 1));
    ASSERT_TRUE(add_share_attrib("/mnt/usb1/music", readOnly, "music", 1));
    ASSERT_TRUE(add_share_attrib("/mnt/usb1/", {}, "private", 1));
    ASSERT_TRUE(build_smb_conf());
    EXPECT_THAT(configuration(), AllOf(HasSubstr("hosts allow = 10.1.2.\n"), HasSubstr("[jazz]\n"),
                                       Not(HasSubstr("private"))));
    EXPECT_EQ(query_sfolder_attrib("/mnt/usb1/music", 1), readOnly);

    ASSERT_TRUE(set_whole_disk_share(2) && set_whole_disk_share(2));
    ASSERT_TRUE(del_sfolder("/mnt/usb1/music"));
    EXPECT_EQ(occurrences(configuration(), "[QM7_USB2]"), 1U);
    EXPECT_EQ(query_sfolder_attrib("/mnt/usb1/music", 1), ShareRights{});
    EXPECT_EQ(query_sfolder_attrib("/mnt/usb1/music/jazz", 1), readWrite);

    SWUSB1 = true;
    ASSERT_TRUE(build_smb_conf());
    EXPECT_THAT(configuration(), AllOf(HasSubstr("path = /mnt/usb1/\n"), Not(HasSubstr("jazz"))));
}

TEST_F(UsbSharing, NoNameLeavesTheDiskOrAddsALine) {
    fs::create_directory_symlink("/var", "/mnt/usb1/link");
    fs::create_directory("/mnt/usb1/a\nb");
    for (const char* name : {"..", ".", "", "music/../..", "link", "a\nb", "missing"}) {
        EXPECT_FALSE(usb_dir_down(name, 1)) << name;
    }
    usb_dir_up(1);
    EXPECT_EQ(usbcurrent_path(1), "/mnt/usb1/");

    for (const char* path :
         {"/etc", "/mnt/usb2/a", "/mnt/usb1/..", "/mnt/usb1/../../etc", "/mnt/usb1/link",
          "/mnt/usb1/link/run", "/mnt/usb1/a\nb", "/mnt/usb1/a\\"}) {
        EXPECT_FALSE(add_share_attrib(path, readWrite, "share", 1)) << path;
    }
    for (const char* share : {"", "Global", "a]", "a\nroot preexec = x"}) {
        EXPECT_FALSE(add_share_attrib("/mnt/usb1/music", readWrite, share, 1)) << share;
    }
    EXPECT_FALSE(fileExists("/var/attrib.txt"));
}

TEST_F(UsbSharing, FoldersAreListedFiveToAPage) {
    for (const char* name : {"a", "b", "c", "d", "it's <x>", "lost+found"}) {
        fs::create_directory(fs::path("/mnt/usb1") / name);
    }
    publishFile("/mnt/usb1/file", "");
    ASSERT_TRUE(add_share_attrib("/mnt/usb1/music", readOnly, "music", 1) && build_smb_conf());

    EXPECT_EQ(occurrences(listing(), "<tr>"), 5U);
    EXPECT_THAT(listing(), AllOf(Not(HasSubstr("<x>")), Not(HasSubstr("it's"))));
    EXPECT_EQ(usb_folder_pages(rowFor(1)), "2");
    usb1_page = 2;
    EXPECT_EQ(occurrences(listing(), "<tr>"), 1U);
    EXPECT_THAT(listing(),
                AllOf(HasSubstr("\"write1_music\">"), HasSubstr("\"share1_music\" checked>")));

    usb1_page = 1;
    ASSERT_TRUE(usb_dir_down("music", 1));
    EXPECT_THAT(listing(), AllOf(HasSubstr("uplink.jpg"), HasSubstr(">jazz<")));
    EXPECT_FALSE(change_dir(2));
}

TEST_F(UsbSharing, OnlyTheFileServerIsStoppedAndOnce) {
    // The file server holds two locks, its pid file's and a database's.
    const auto lockHolder = [](const char* name) {
        Forked holder([name] {
            prctl(PR_SET_NAME, name);
            const Fd lock = lockFile(concat("/var/run/", name));
            const Fd second = lockFile(concat("/var/run/", name, ".tdb"));
            return pause();
        });
        EXPECT_TRUE(eventually([&] {
            return occurrences(readFile("/proc/locks").value(),
                               format("WRITE %d ", holder.pid())) == 2;
        }));
        return holder;
    };
    const Forked server = lockHolder("smbd"), bystander = lockHolder("wardproxy");
    samba_restart();
    EXPECT_THAT(fake::programs.lines,
                ElementsAre(format("kill -15 %d", server.pid()), "smbd -D", "nmbd -D"));
}

}  // namespace
}  // namespace qm7
