#include "fuzz/parental.h"

#include <sys/stat.h>

#include "base/file.h"
#include "base/strings.h"
#include "bvss/bvAVEnforcer.h"
#include "bvss/bvShm.h"
#include "bvss/bvURLCache.h"
#include "bvss/bvURLFilterStatistic.h"
#include "libbvClientInfo/bvClientInfo.h"
#include "libbvcfg/bvcfg.h"

namespace qm7::fuzz {

// The exception list is left out: bv.conf names its file, which loading rewrites.
void startParentalControls(std::string_view bvConf) {
    mkdir("/var/bvss_config", 0755);
    publishFile(bvConfFile, bvConf);

    keepSegmentsAttached();
    bvci_ResetClientTable();
    bvResetURLStatisticCount();
    static std::optional<std::string> loaded;
    if (std::exchange(loaded, bvConf) != bvConf) {
        bvave_LoadSettings(bvConfFile);
        bvLoadUrlFilterConf(bvConfFile);
    }
    UrlFilterConfig config{};
    CopyUrlConfToLocal(config);
    bvInitUrlFilterCache(config.pUrlCacheSize);
}

// The first param of a name counts, so the changes go in front.
void startSampleControls(std::initializer_list<FilterKey> changes) {
    static const std::string sample = readFile(SIM_DIR "/bv.conf").value();
    constexpr std::string_view filter = R"(<module name="url_filtering">)";
    std::string changed(filter);
    for (const auto& [key, value] : changes) {
        changed += concat(R"(<param name=")", key, R"(" value=")", value, R"("/>)");
    }
    startParentalControls(replaceAll(sample, filter, changed));
}

}  // namespace qm7::fuzz
