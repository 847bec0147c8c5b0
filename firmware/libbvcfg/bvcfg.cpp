#include "libbvcfg/bvcfg.h"

#include <algorithm>
#include <cstdint>

#include "base/file.h"
#include "base/strings.h"
#include "libbvcfg/bvcfg_syntax.h"
#include "libbvcfg/locked_file.h"

namespace qm7 {

struct bvcfg_handle {
    std::string path;
    Fd lockedFile;  // Only a write handle keeps it.
    BvcfgModules modules;
    bool changed = false;
};

namespace {

bool parse(std::string_view text, BvcfgModules& modules) {
    __cfg_set_yyin(text);
    const bool accepted = yyparse(modules) == 0;
    yylex_destroy();
    return accepted;
}

std::string __bvcfg_qs_write(std::string_view text) {
    return replaceAll(text, "\"", "\"\"");
}

std::string attribute(std::string_view name, std::string_view text) {
    return concat(" ", name, "=\"", __bvcfg_qs_write(text), "\"");
}

std::string render(const BvcfgModules& modules) {
    std::string text;
    for (const bvcfg_module& module : modules) {
        text += concat("<module", attribute("name", module.name), ">\n");
        for (const auto& [name, value, option] : module.params) {
            text += concat("  <param", attribute("name", name), attribute("value", value),
                           option ? attribute("option", *option) : "", "/>\n");
        }
        text += "</module>\n\n";
    }
    return text;
}

// The first entry of that name, made at the front when there is none.
template <typename Entry>
Entry& findOrPrepend(std::list<Entry>& entries, std::string_view name) {
    const auto found = std::ranges::find(entries, name, &Entry::name);
    return found != entries.end() ? *found : entries.emplace_front(Entry{std::string(name)});
}

template <typename Entry>
bool eraseFirstWithPrefix(std::list<Entry>& entries, std::string_view prefix) {
    const auto found = std::ranges::find_if(
        entries, [&](const Entry& entry) { return entry.name.starts_with(prefix); });
    if (found == entries.end()) return false;
    entries.erase(found);
    return true;
}

}  // namespace

bvcfg_handle* bvcfg_open(const std::string& path, BvcfgMode mode) {
    Fd file = openLocked(path, mode == BvcfgMode::Write);
    if (!file) return nullptr;
    const auto text = readAll(file.get(), SIZE_MAX);
    if (mode != BvcfgMode::Write) file.reset();

    BvcfgModules modules;
    if (!text || !parse(*text, modules)) return nullptr;
    return new bvcfg_handle{path, std::move(file), std::move(modules)};
}

int bvcfg_close(bvcfg_handle* handle) {
    if (!handle) return -1;
    delete handle;
    return 0;
}

std::optional<std::string_view> bvcfg_get_param_value(const bvcfg_handle* handle,
                                                      std::string_view module,
                                                      std::string_view param,
                                                      std::optional<std::string_view>* option) {
    if (!handle) return std::nullopt;
    for (const auto& [name, params] : handle->modules) {
        if (name != module) continue;
        const auto found = std::ranges::find(params, param, &bvcfg_param::name);
        if (found == params.end()) continue;
        if (option) *option = found->option;
        return found->value;
    }
    return std::nullopt;
}

int bvcfg_set_param_value(bvcfg_handle* handle, std::string_view module, std::string_view param,
                          std::string_view value, std::optional<std::string_view> option) {
    if (!handle) return -1;
    handle->changed = true;
    // Copied first: the arguments may be views of the texts that they replace.
    bvcfg_param fresh{std::string(param), std::string(value), std::optional<std::string>(option)};
    findOrPrepend(findOrPrepend(handle->modules, module).params, param) = std::move(fresh);
    return 0;
}

int bvcfg_del_module(bvcfg_handle* handle, std::string_view modulePrefix) {
    if (!handle) return -1;
    if (!eraseFirstWithPrefix(handle->modules, modulePrefix)) return 0;
    handle->changed = true;
    return 1;
}

int bvcfg_del_param(bvcfg_handle* handle, std::string_view modulePrefix,
                    std::string_view paramPrefix) {
    if (!handle) return -1;
    for (auto& [name, params] : handle->modules) {
        if (!name.starts_with(modulePrefix)) continue;
        if (params.empty()) break;
        if (eraseFirstWithPrefix(params, paramPrefix)) {
            handle->changed = true;
            return 1;
        }
    }
    return 0;
}

int bvcfg_flush(bvcfg_handle* handle) {
    if (!handle || !handle->lockedFile) return -1;
    if (!handle->changed) return 0;
    if (!replaceLocked(handle->lockedFile, handle->path, render(handle->modules))) return -1;
    handle->changed = false;
    return 0;
}

}  // namespace qm7
