/*
 * Assembles a root in a new tmpfs and then pivots into it. The helpers share the working folder as
 * unspoken state: enterRouterRoot moves into the empty tmpfs, and their relative targets lie
 * there. Whatever comes from the host has to be copied or bound before the pivot, because its
 * paths cannot be reached afterwards. The root turns read-only as the very last step, since
 * installing the busybox links still writes to /bin.
 */
#include "router_root.h"

#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "base/file.h"
#include "base/process.h"
#include "base/strings.h"
#include "platform/sim/board_files.h"

namespace qm7::sim {
namespace {

namespace fs = std::filesystem;

struct HostProgram {
    const char* name;
    const char* folder;  // On the router.
};

// /bin/busybox is a script that prefers a stand-in to the applet of the same name.
constexpr HostProgram hostPrograms[] = {
    {"busybox", "usr/bin"}, {"chat", "bin"}, {"dnsmasq", "bin"}, {"ip", "bin"}, {"nft", "bin"},
};
constexpr const char* hostDevices[] = {"null", "zero", "full", "random", "urandom", "tty"};
constexpr const char* keptFiles[] = {simwire::flashFile, simwire::flashSetupFile, consoleFile,
                                     switchLogFile};

// From here to the pivot the new root is the working folder, and relative paths lie in it.

void bindInto(const Path& source, const Path& target) {
    // A bind needs a mount point of the same kind as its source: a folder for a folder, and an
    // empty file for a file or device.
    if (is_directory(source)) {
        create_directories(target);
    } else if (!exists(target)) {
        create_directories(target.parent_path());
        require(overwriteFile(target, ""), concat("create ", target.native()));
    }
    mountBind(source, target);
}

void makeReadOnly(const Path& mountPoint) {
    mount_attr change{.attr_set = MOUNT_ATTR_RDONLY};
    // Flags of 0 leave out AT_RECURSIVE, so this one mount changes and those below it do not. That
    // is why the final call on / leaves /var, /dev and /.board writable.
    require(mount_setattr(AT_FDCWD, mountPoint.c_str(), 0, &change, sizeof change) == 0,
            concat("protect ", mountPoint.native()));
}

void bindReadOnly(const Path& source, const Path& target) {
    // Two steps, because a plain bind mount ignores a read-only flag given along with it.
    bindInto(source, target);
    makeReadOnly(target);
}

// Links the entries of `folder`, which the router knows as `seenAs`, into `target`.
void linkEntries(const Path& folder, const Path& seenAs, const Path& target,
                 std::string_view namePart = "") {
    // With an error code the iterator of a missing folder is simply empty, so a build without that
    // part adds no links.
    std::error_code notBuilt;
    for (const auto& entry : fs::directory_iterator(folder, notBuilt)) {
        const Path name = entry.path().filename();
        // The links name the place as seen after the pivot and do not resolve to it before. A name
        // that already exists in the target throws.
        if (contains(name.native(), namePart)) create_symlink(seenAs / name, target / name);
    }
}

void addImage() {
    bindReadOnly(buildFolder() / "image", ".image");
    linkEntries(".image/bin", "/.image/bin", "bin");
    linkEntries(".image/sbin", "/.image/sbin", "bin");
    linkEntries(".image/lib", "/.image/lib", "lib");
}

void addHostLibraries() {
    bindReadOnly("/usr/lib/" QM7_HOST_TRIPLET, "usr/lib/" QM7_HOST_TRIPLET);
    // The loader has a fixed path, which is one of these.
    linkEntries("/usr/lib/" QM7_HOST_TRIPLET, "/usr/lib/" QM7_HOST_TRIPLET, "lib", "ld-linux");
    fs::create_symlink("lib", "lib64");
    fs::create_symlink("/usr/lib/" QM7_HOST_TRIPLET, "lib/" QM7_HOST_TRIPLET);
}

Path findOnHost(const char* program) {
    // The order matters: a program found in both folders is taken from /usr/bin.
    for (const Path folder : {"/usr/bin", "/usr/sbin"}) {
        if (exists(folder / program)) return folder / program;
    }
    fail(concat(program, " is not installed; run scripts/setup"));
}

void addDevices() {
    mountNew("tmpfs", "dev", "mode=755");
    // A user namespace may not create device nodes, so the host's own are bound over empty files.
    for (const char* name : hostDevices) bindInto(Path("/dev") / name, Path("dev") / name);
    fs::create_directory("dev/pts");
    // A new instance keeps the router's terminals apart from the host's. Its ptmx has mode 0 by
    // default, hence the explicit mode for the node that /dev/ptmx links to.
    mountNew("devpts", "dev/pts", "newinstance,ptmxmode=0666");
    fs::create_symlink("pts/ptmx", "dev/ptmx");
    fs::create_symlink("/proc/self/fd", "dev/fd");
    fs::create_symlink(consoleFile, "dev/console");
}

void addBoardFolder(const State& state) {
    // This has to come first: bound later, it would hide the kept files, which live one level up
    // on the host and are laid over it. The bind is not recursive, so the new root, mounted inside
    // the live folder, does not show up within itself.
    bindInto(state.liveFolder(), Path(simwire::boardFolder).relative_path());
    for (const char* file : keptFiles) bindInto(state.kept(file), Path(file).relative_path());
}

void pivotHere() {
    // With both paths the same, the old root ends up stacked on the new one. Unmounting "." then
    // takes off the old, lazily because it is still in use.
    require(
        syscall(SYS_pivot_root, ".", ".") == 0 && umount2(".", MNT_DETACH) == 0 && chdir("/") == 0,
        "change the root");
}

}  // namespace

void enterRouterRoot(const State& state) {
    const Path root = state.liveFolder() / "root";
    create_directories(root);
    // pivot_root accepts only a mount point as the new root, which a plain folder would not be.
    mountNew("tmpfs", root, "mode=755");
    current_path(root);

    for (const char* folder :
         {"bin", "dev", "lib", "mnt", "mnt/usb1", "mnt/usb2", "proc", "sys", "var"}) {
        fs::create_directory(folder);
    }
    fs::create_symlink("bin", "sbin");
    // Links are copied as links. The source is made canonical first because it would otherwise be
    // copied as a link too, if it is one.
    copy(canonical(buildFolder() / "sim/rootfs"), ".",
         fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    addImage();
    addHostLibraries();
    for (const auto& [name, folder] : hostPrograms) {
        bindReadOnly(findOnHost(name), Path(folder) / name);
    }
    addDevices();
    addBoardFolder(state);
    mountNew("tmpfs", "var", "mode=755");
    // In a user namespace the kernel allows a new proc only while another is fully visible, so
    // this cannot wait until the pivot has dropped the old tree.
    mountNew("proc", "proc");
    // Containers hide parts of /sys and so forbid a new one; nothing depends on it.
    mount("sysfs", "sys", "sysfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, "");

    pivotHere();
    // Symbolic links, because busybox is a mount of its own and hard links cannot cross mounts.
    if (run({"/usr/bin/busybox", "--install", "-s", "/bin"}) != 0) fail("busybox does not run");
    makeReadOnly("/");
}

}  // namespace qm7::sim
