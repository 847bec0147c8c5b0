// Reading, editing and rewriting the parental-control configuration file:
//
//     <module name="url_filtering">
//       <param name="deny_on_error" value="1"/>
//     </module>
//
// It only looks like XML: there are no comments or entities, and a quote in a text is doubled.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qm7 {

inline constexpr char bvConfFile[] = "/var/bvss_config/bv.conf";

enum class BvcfgMode {
    Read,   // A detached copy; the file is locked only while it is read.
    Write,  // Creates a missing file, and keeps other processes waiting until the close.
};

struct bvcfg_handle;

// Null when the file cannot be opened or parsed, or a writer cannot lock it.
[[nodiscard]] bvcfg_handle* bvcfg_open(const std::string& path, BvcfgMode mode);
// Never writes. 0, or -1 without a handle.
int bvcfg_close(bvcfg_handle* handle);

// The first such param of any module of that name. The views last until the param is changed or
// deleted; `option` is written only when the param is found.
std::optional<std::string_view> bvcfg_get_param_value(
    const bvcfg_handle* handle, std::string_view module, std::string_view param,
    std::optional<std::string_view>* option = nullptr);

// An existing param keeps its place; a new param or module goes first. 0, or -1 without a handle.
int bvcfg_set_param_value(bvcfg_handle* handle, std::string_view module, std::string_view param,
                          std::string_view value, std::optional<std::string_view> option = {});

// Both remove the first whose name BEGINS with the text. 1 removed, 0 none, -1 without a handle.
int bvcfg_del_module(bvcfg_handle* handle, std::string_view modulePrefix);
int bvcfg_del_param(bvcfg_handle* handle, std::string_view modulePrefix,
                    std::string_view paramPrefix);

// Replaces the file whole when anything was edited. 0, or -1 with the file as it was.
[[nodiscard]] int bvcfg_flush(bvcfg_handle* handle);

// A handle that closes itself. It passes for a `bvcfg_handle*`, which is null if the open failed.
class BvcfgFile {
public:
    explicit BvcfgFile(const std::string& path, BvcfgMode mode = BvcfgMode::Read)
        : handle_(bvcfg_open(path, mode), bvcfg_close) {}

    operator bvcfg_handle*() const { return handle_.get(); }

private:
    std::unique_ptr<bvcfg_handle, int (*)(bvcfg_handle*)> handle_;
};

}  // namespace qm7
