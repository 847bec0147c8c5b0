#include "webs/parental/settings_page.h"

#include "base/strings.h"
#include "board/parental_daemons.h"
#include "config/local_time.h"
#include "webs/model/live_settings.h"
#include "webs/model/web_model.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"
#include "webs/parental/config_writer.h"
#include "webs/template/auto_save.h"

namespace qm7 {

BvssPageState bvssPage;

namespace {

constexpr std::string_view homePage = "adv_bvss_home.html";

constexpr uint32_t ofGeneralPolicy = 0, ofEditedAccount = 1;

// Renders as nothing; a template inserts it before the other variables.
std::string bvss_settings_init(const VarEntry&) {
    const BvssCfgParam& settings = cfg.bvss;
    bvssPage.pc_enable = settings.pc_enable;
    bvssPage.pc_control = settings.pc_control;
    bvssPage.parent_pass = settings.parent_pass;
    bvssPage.general = settings.general;
    bvssPage.user_index = -1;
    bvssPage.show_which_user_status =
        settings.pc_control != 0 ? statisticsOfAllAccounts : statisticsWithoutAccount;
    return {};
}

std::string show_bvss_date(const VarEntry&) {
    const std::tm today = localTimeNow();
    return format("%02d/%02d/%d", today.tm_mon + 1, today.tm_mday, today.tm_year + 1900);
}

std::string show_bvss_zero(const VarEntry&) {
    return "0";
}

constexpr VarEntry homeRows[] = {
    row::value("settings_init", bvss_settings_init),
    row::u8("bvss_enable", cfg.bvss.bvss_enable, VF_SAVE),
    row::u8("show_web_time", cfg.bvss.show_web_time, VF_SAVE),
    row::u8("auto_update", cfg.bvss.auto_update, VF_SAVE),
    row::u8("check_update_time", cfg.bvss.check_update_time, VF_SAVE),
    row::list("schedule_list", bvss_schedule_list, VF_RAW, ofGeneralPolicy),
    row::list("schedule_options", bvss_schedule_option_list, VF_RAW, ofGeneralPolicy),
    row::list("user_schedule_list", bvss_schedule_list, VF_RAW, ofEditedAccount),
    row::list("user_schedule_options", bvss_schedule_option_list, VF_RAW, ofEditedAccount),
    row::list("users", bvss_user_data_list, VF_RAW),
    row::list("user_options", bvss_user_option_list, VF_RAW),
    row::list("statistics", bvss_statistic_data_list, VF_RAW),
    row::list("clients", bvss_client_data_list, VF_RAW),
    row::value("date", show_bvss_date),
    row::value("zero", show_bvss_zero),
};

enum class Saved { Both, NotInFlash, NotInFile, NotInFileAndFlashKeptThem };

// A save that flash refuses puts back what the post stored. The filter's file is written after
// the save: when it cannot be, flash has the new switches by now and must have the old ones back.
Saved saveSettings(const WebVar& request) {
    BvssCfgParam& stored = pRomeCfgParam->bvssCfgParam;
    const BvssCfgParam shownBefore = cfg.bvss, storedBefore = stored;
    AutoSave(request, homeRows);
    stored.bvss_enable = cfg.bvss.bvss_enable;
    stored.show_web_time = cfg.bvss.show_web_time;
    stored.auto_update = cfg.bvss.auto_update;
    stored.check_update_time = cfg.bvss.check_update_time;
    if (saveLiveSettings() != 0) return Saved::NotInFlash;
    if (write_bvss_config()) return Saved::Both;
    cfg.bvss = shownBefore;
    stored = storedBefore;
    return saveLiveSettings() == 0 ? Saved::NotInFile : Saved::NotInFileAndFlashKeptThem;
}

}  // namespace

constinit const VarTable adv_bvss_home_vars = homeRows;

void adv_bvss_post(WebVar& request) {
    if (IsUserLevel(request)) return;
    if (const Refusal refusal = cutValue(request, homeRows)) {
        AddMsg(*refusal);
        return SendBackHtml(request, homePage);
    }
    switch (saveSettings(request)) {
        case Saved::Both:
            AddMsg(Msg::SettingsSaved);
            restart_bvss_daemon(cfg.bvss.bvss_enable != 0 || cfg.bvss.pc_enable != 0);
            break;
        case Saved::NotInFlash: AddMsg(failedSaveMessage()); break;
        case Saved::NotInFile: AddMsg(Msg::ParentalOpenFailed); break;
        case Saved::NotInFileAndFlashKeptThem:
            AddMsg(Msg::ParentalOpenFailed);
            AddMsg(failedSaveMessage());
            break;
    }
    SendBackHtml(request, homePage);
}

}  // namespace qm7
