#include "bvss/bvException.h"

#include <algorithm>
#include <vector>

#include "base/file.h"
#include "base/strings.h"
#include "libbvcfg/bvcfg.h"

namespace qm7 {
namespace {

constexpr size_t maxAddresses = 100;
constexpr size_t pathLimit = 255;

struct ExceptionList {
    bool enabled = true;
    std::string path = "avedst.dat";
    std::vector<Ipv4> addresses;  // Ascending.
} gList;

// False when the file is there but cannot be read: rewriting it would then lose its addresses.
bool bvReadException(ExceptionList& list) {
    list.addresses.clear();
    const auto text = readFile(list.path);
    if (!text) return !fileExists(list.path);

    for (std::string_view line : splitLines(*text)) {
        const auto address = Ipv4::parse(line.substr(0, line.find('\r')));
        if (!address) continue;
        const auto place = std::ranges::lower_bound(list.addresses, *address);
        if (place == list.addresses.end() || *place != *address) {
            list.addresses.insert(place, *address);
        }
        if (list.addresses.size() == maxAddresses) break;
    }
    return true;
}

void bvWriteException(const ExceptionList& list) {
    std::string text;
    for (Ipv4 address : list.addresses) text += address.str() + '\n';
    publishFile(list.path, text);
}

}  // namespace

void bvexp_LoadSettings(const std::string& configFile) {
    const BvcfgFile file(configFile);
    if (!file) return;
    if (const auto enable = bvcfg_get_param_value(file, "exception", "enable_avedst")) {
        gList.enabled = leadingNumber(*enable) != 0;
    }
    if (const auto path = bvcfg_get_param_value(file, "exception", "path_avedst")) {
        gList.path = path->substr(0, pathLimit);
    }
    if (bvReadException(gList)) bvWriteException(gList);
}

bool bvexp_IsDstException(Ipv4 address) {
    return gList.enabled && std::ranges::binary_search(gList.addresses, address);
}

}  // namespace qm7
