#include "webs/parental/config_writer.h"

#include <cstdio>

#include "bvss/bvGetHardwareInfo.h"
#include "bvss/bvURLFilterConf.h"
#include "libbvClientInfo/bvClientInfo.h"
#include "webs/model/web_model.h"
#include "webs/parental/filter_file.h"
#include "webs/parental/settings_rows.h"

namespace qm7 {
namespace {

// Seconds, by the settings' choice.
constexpr int dashboardIntervals[] = {86400, 259200, 604800, 1209600, 2592000, 0};
constexpr int updateIntervals[] = {600, 1200, 1800, 3600, 7200, 10800, 21600, 43200, 86400};

int intervalOf(std::span<const int> intervals, size_t choice) {
    return intervals[std::min(choice, intervals.size() - 1)];
}

std::string digestText(std::string_view password) {
    std::string text;
    for (uint8_t byte : MD5Password(password)) appendf(text, "%02x", byte);
    return text;
}

std::string categoryList(const PcPolicy& policy) {
    std::string list;
    for (size_t category = 0; category < policy.pc_cat.size(); ++category) {
        if (policy.pc_cat[category] != 0) appendf(list, "%02zu", category);
    }
    return list;
}

// The keys of one module that start with `prefix`. Edits of an open file cannot fail.
struct Keys {
    bvcfg_handle* file;
    std::string_view module;
    std::string prefix;

    void set(std::string_view key, std::string_view value) const {
        bvcfg_set_param_value(file, module, concat(prefix, key), value);
    }
    void set(std::string_view key, int number) const { set(key, std::to_string(number)); }
    void remove(std::string_view key) const { bvcfg_del_param(file, module, concat(prefix, key)); }
};

void removeSchedules(const Keys& keys) {
    for (int entry = 0; entry < scheduleEntries; ++entry) {
        for (const char* field : {"day", "time_start", "time_end"}) {
            keys.remove(scheduleKey(field, entry));
        }
    }
}

void writePolicy(const Keys& keys, std::string_view presetKey, const PcPolicy& policy) {
    keys.set(presetKey, policy.general_control);
    keys.set(customCategoriesKey, categoryList(policy));
    removeSchedules(keys);
    int entry = 0;
    for (const PcSchedule& schedule : schedulesOf(policy)) {
        // An end of 0 is midnight, and the file names the last slot that belongs to the entry.
        const int end = schedule.pc_end_time;
        keys.set(scheduleKey("day", entry), schedule.pc_start_day);
        keys.set(scheduleKey("time_start", entry), schedule.pc_start_time / minutesPerSlot);
        keys.set(scheduleKey("time_end", entry),
                 (end == 0 ? slotsPerDay : end / minutesPerSlot) - 1);
        ++entry;
    }
}

void writeServices(bvcfg_handle* file, const BvssCfgParam& settings) {
    const Keys enforcer{file, "avenforcer"}, checker{file, "up_checker"};
    enforcer.set("enable", settings.bvss_enable);
    enforcer.set("time_report", intervalOf(dashboardIntervals, settings.show_web_time));
    checker.set("enable", settings.auto_update);
    checker.set("up_check_time", intervalOf(updateIntervals, settings.check_update_time));
}

void writeFilter(bvcfg_handle* file, const BvssCfgParam& settings) {
    const Keys filter{file, filterModule};
    filter.set("url_filter_enable", settings.pc_enable);
    filter.set("per_user_setting", settings.pc_control);
    writePolicy({file, filterModule, defaultPolicyPrefix}, defaultPresetKey, settings.general);
    const std::string parentDigest = digestText(settings.parent_pass);
    filter.set("superuser_pass", parentDigest);
    filter.set(accountKey(0, "pass"), parentDigest);
    if (settings.user_idle_timeout == 0) {
        filter.remove(idleTimeoutKey);
    } else {
        filter.set(idleTimeoutKey, settings.user_idle_timeout);
    }
}

void writeAccounts(bvcfg_handle* file, const BvssCfgParam& settings) {
    const auto keysOfRow = [&](int row) {
        return Keys{file, filterModule, accountKey(accountOfRow(row), "")};
    };
    constexpr std::string_view accountFields[] = {"name", "pass", "status", accountPresetKey,
                                                  customCategoriesKey};
    for (int row = 0; row < std::ssize(settings.pc_user); ++row) {
        const Keys keys = keysOfRow(row);
        for (std::string_view field : accountFields) keys.remove(field);
        removeSchedules(keys);
    }
    int row = 0;
    for (const PcUser& account : accountsOf(settings)) {
        const Keys keys = keysOfRow(row++);
        keys.set("name", account.user_name);
        keys.set("pass", digestText(account.user_pass));
        keys.set("status", account.status);
        writePolicy(keys, accountPresetKey, account.user_control);
    }
}

void reportUnopened() {
    std::printf("open BVSS config:%s fail\n", bvConfFile);
}

}  // namespace

bool write_bvss_config() {
    const BvcfgFile file(bvConfFile, BvcfgMode::Write);
    if (!file) {
        reportUnopened();
        return false;
    }
    writeServices(file, cfg.bvss);
    writeFilter(file, cfg.bvss);
    Keys{file, "hardwareinfo"}.set("box_ip", cfg.lan_ip.str() + "/");
    writeAccounts(file, cfg.bvss);
    return bvcfg_flush(file) == 0;
}

void check_idle_timeout() {
    const FilterFile file;
    if (!file) return reportUnopened();
    const bool wanted = cfg.bvss.user_idle_timeout != 0;
    if (wanted == file.has(idleTimeoutKey)) return;

    const auto follow = [&](ClientInfo& client) {
        if (client.parental.mode == SessionMode::ValidTime) return;
        client.parental.mode = wanted ? SessionMode::IdleTimeout : SessionMode::NoLimit;
    };
    for (const ClientInfo& client : bvci_GetClientsFrom()) {
        if (!bvci_EditClient(client.identity.mac, follow)) {
            std::printf("check_idle_timeout, call bvci_SetParental for %s fail\n",
                        client.identity.ip.str().c_str());
        }
    }
}

}  // namespace qm7
