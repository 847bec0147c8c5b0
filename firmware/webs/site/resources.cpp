#include "webs/site/resources.h"

#include <algorithm>
#include <vector>

#include "base/strings.h"
#include "webs/site/downloads.h"
#include "webs/site/embedded_files.h"

namespace qm7 {
namespace {

constexpr HPDownloadEntry HPDownloadFile[] = {
    {"CONFIG.BIN", DownloadCfg, Level::Admin},
    {"CHKLST.TXT", DownloadChkList, Level::Public},
};

template <typename Entry>
const Entry* findIn(std::span<const Entry> table, std::string_view name) {
    const auto entry = std::ranges::find_if(
        table, [&](const Entry& candidate) { return equalsNoCase(candidate.name, name); });
    return entry == table.end() ? nullptr : &*entry;
}

std::vector<HPFileEntry> joinFilesAndVariables() {
    std::vector<HPFileEntry> files;
    files.reserve(embeddedFiles.size());
    for (const auto& [name, data, level] : embeddedFiles) {
        const PageVariables* page = findIn(pageVariables, name);
        files.push_back({name, data, level, page ? *page->vars : VarTable()});
    }
    return files;
}

ResourceKind classify(WebVar& request, std::string_view name) {
    if (const auto* form = contains(name, ".cgi") ? findIn(HPCgiTable, name) : nullptr) {
        request.handler = form->handler;
        request.page = findFile(form->page);
        return ResourceKind::Form;
    }
    request.page = findFile(name);
    if (request.page) return contains(name, ".xml") ? ResourceKind::Xml : ResourceKind::File;
    request.download = findIn<HPDownloadEntry>(HPDownloadFile, name);
    return request.download ? ResourceKind::Download : ResourceKind::None;
}

}  // namespace

std::span<const HPFileEntry> HPFiles() {
    static const std::vector<HPFileEntry> files = joinFilesAndVariables();
    return files;
}

const HPFileEntry* findFile(std::string_view name) {
    return findIn(HPFiles(), name);
}

ResourceKind lookup_resource(WebVar& request, std::string_view name) {
    request.download = nullptr;
    request.kind = classify(request, name);
    return request.kind;
}

}  // namespace qm7
