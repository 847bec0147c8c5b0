#include "webs/pages/usb/usb_folders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/encode.h"
#include "base/file.h"
#include "base/strings.h"
#include "webs/pages/usb/samba.h"

namespace qm7 {
namespace {

constexpr char folderNamesFile[] = "/var/file.dir";
constexpr int foldersPerPage = 5;

struct Folder {
    std::string name;
    ShareRights rights;
};

struct Browser {
    std::vector<std::string> descent;  // From the disk's root to the open folder.
    std::vector<Folder> folders;
};

Browser& browser(unsigned slot) {
    static Browser first, second;
    return slot == 1 ? first : second;
}

// A symbolic link is none: it may lead off the disk.
bool isSubFolder(const std::string& parent, std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (contains(name, "/") || hasControlCharacter(name)) return false;
    struct stat status {};
    return lstat(concat(parent, name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<std::vector<std::string>> subFolders(const std::string& parent) {
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(parent.c_str()), closedir);
    if (!directory) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(directory.get())) {
        if (isSubFolder(parent, entry->d_name)) names.emplace_back(entry->d_name);
    }
    std::ranges::sort(names);
    return names;
}

void refresh_dir_list(const std::vector<std::string>& names, unsigned slot) {
    for (const std::string& name : names) {
        if (name == "lost+found") continue;
        browser(slot).folders.push_back(
            {name, query_sfolder_attrib(usbcurrent_path(slot) + name, slot)});
    }
}

// A handler and not an address: a browser would undo "%27" in an address before running it.
std::string scriptLink(const char* function, unsigned slot, std::string_view name,
                       std::string_view content) {
    return concat("<a href=\"#\" onclick=\"", function, "(", std::to_string(slot), ", '",
                  scriptEscape(name), "'); return false\">", content, "</a>");
}

std::string rightCell(const char* right, unsigned slot, std::string_view name, bool granted) {
    return format("<td><input type=\"checkbox\" name=\"%s%u_%s\"%s></td>", right, slot,
                  htmlEscape(name).c_str(), granted ? " checked" : "");
}

std::string upRow(unsigned slot) {
    return concat("<tr><td colspan=4>",
                  scriptLink("next_folder", slot, "..", "<img src=\"uplink.jpg\" alt=\"..\">"),
                  "</td></tr>");
}

std::string folderRow(unsigned slot, const Folder& folder) {
    return concat(
        "<tr><td>", scriptLink("next_folder", slot, folder.name, htmlEscape(folder.name)), "</td>",
        rightCell("write", slot, folder.name, folder.rights.writeable),
        rightCell("share", slot, folder.name, folder.rights.browsable), "<td>",
        scriptLink("del_folder", slot, folder.name, "<img src=\"delet.gif\" alt=\"delete\">"),
        "</td></tr>");
}

}  // namespace

std::string usbcurrent_path(unsigned slot) {
    std::string path = usbRoot(slot);
    for (const std::string& name : browser(slot).descent) path += name + "/";
    return path;
}

void usb_dir_up(unsigned slot) {
    if (!browser(slot).descent.empty()) browser(slot).descent.pop_back();
}

bool usb_dir_down(std::string_view name, unsigned slot) {
    if (!isSubFolder(usbcurrent_path(slot), name)) return false;
    browser(slot).descent.emplace_back(name);
    return true;
}

bool change_dir(unsigned slot) {
    clean_dir_list(slot);
    const auto names = subFolders(usbcurrent_path(slot));
    if (!names) {
        std::puts(" no USB attached!");
        return false;
    }
    publishFile(folderNamesFile, names->empty() ? "" : join(*names, "\n") + "\n");
    refresh_dir_list(*names, slot);
    return true;
}

void clean_dir_list(unsigned slot) {
    browser(slot).folders.clear();
}

// Item 0 is the way up, and the page's folders follow it.
std::optional<std::string> usb_folder_list(const VarEntry& row, int index) {
    const unsigned slot = row.min;
    if (index == 0) {
        if (!change_dir(slot)) return std::nullopt;
        return browser(slot).descent.empty() ? "" : upRow(slot);
    }
    const auto& folders = browser(slot).folders;
    const int position = ((slot == 1 ? usb1_page : usb2_page) - 1) * foldersPerPage + index - 1;
    if (index > foldersPerPage || position < 0 || position >= std::ssize(folders))
        return std::nullopt;
    return folderRow(slot, folders[position]);
}

std::string usb_folder_pages(const VarEntry& row) {
    return std::to_string((browser(row.min).folders.size() + foldersPerPage - 1) / foldersPerPage);
}

}  // namespace qm7
