// The URL filter's module of bv.conf, as the file has it now.
#pragma once

#include <optional>
#include <string_view>

#include "bvss/bvURLFilterConf.h"
#include "bvss/bvURLFilterKeys.h"
#include "libbvcfg/bvcfg.h"

namespace qm7 {

class FilterFile {
public:
    // False when the file could not be read; it then has no keys.
    explicit operator bool() const { return file_ != nullptr; }

    bool has(std::string_view key) const { return find(key).has_value(); }
    // Empty for a missing key. The view lasts as long as this object.
    std::string_view text(std::string_view key) const { return find(key).value_or(""); }
    // Account `index` as the filter will read it.
    UrlFilterUser account(int index) const { return bvReadUrlFilterUser(file_, index); }

private:
    std::optional<std::string_view> find(std::string_view key) const {
        return bvcfg_get_param_value(file_, filterModule, key);
    }

    BvcfgFile file_{bvConfFile};
};

}  // namespace qm7
