#include "webs/pages/form_steps.h"

#include <algorithm>
#include <iterator>

#include "board/staged.h"
#include "webs/model/live_settings.h"
#include "webs/model/web_model.h"
#include "webs/pages/reply.h"
#include "webs/site/resources.h"
#include "webs/template/auto_save.h"

namespace qm7 {
namespace {

constexpr std::string_view CGICommand[] = {
    "add",       "add_user",    "edit",           "remove",      "update",
    "del",       "release",     "renew",          "sendnow",     "apply",
    "generate",  "priority",    "connect",        "disconnect",  "clear",
    "set",       "clone",       "addPer",         "del_permit",  "addBlk",
    "del_block", "pptpconnect", "pptpdisconnect", "l2tpconnect", "l2tpdisconnect",
    "bpalogin",  "bpalogout",
};
static_assert(std::size(CGICommand) == static_cast<size_t>(PostCommand::None));

}  // namespace

bool IsUserLevel(WebVar& request) {
    if (request.level != Level::User) return false;
    sendMessage(request, Msg::AdminOnly);
    return true;
}

bool IsUserLevel_Wizard(WebVar& request) {
    if (request.level != Level::User) return false;
    sendWizardMessage(request, Msg::AdminOnly, "wizard.htm");
    return true;
}

bool changeLanguage(WebVar& request) {
    // The page holds -1 in "chl", and its script sets 1 for a change of language.
    const auto asked = request.postedNumber("chl", {-1, 1});
    if (asked && *asked != 1) return false;
    const auto language = request.postedNumber("language", {0, pageLanguages - 1}, cfg.language);
    if (!asked || !language) {
        sendMessage(request, Msg::InvalidChoice);
        return true;
    }
    auto& stored = pRomeCfgParam->dhcpsCfgParam.language_type;
    // The LAN and DHCP pages copy the staged sub-record back whole.
    auto& staged = ramDhcpsCfgParam.language_type;
    stored = staged = cfg.language = static_cast<uint8_t>(*language);
    saveAndRestart(request);
    return true;
}

Refusal cutValue(const WebVar& request) {
    return cutValue(request, request.page->vars);
}

Refusal cutValue(const WebVar& request, VarTable vars) {
    if (const VarEntry* cut = firstCutText(request, vars)) {
        return cut->type == VT_PASSWORD ? Msg::PasswordTooLong : Msg::ValueTooLong;
    }
    if (const VarEntry* number = firstTooWideNumber(request, vars)) {
        return number->has(VF_SWITCH) ? Msg::InvalidChoice : Msg::NumberTooWide;
    }
    return std::nullopt;
}

bool refusedCutValue(WebVar& request) {
    const Refusal refusal = cutValue(request);
    if (refusal) sendMessage(request, *refusal);
    return refusal.has_value();
}

bool refusedOrLanguageChanged(WebVar& request) {
    return IsUserLevel(request) || changeLanguage(request) || refusedCutValue(request);
}

void AutoSave(const WebVar& request) {
    AutoSave(request, request.page->vars);
}

void sendBack(WebVar& request) {
    SendBackHtml(request, request.page->name);
}

void sendMessage(WebVar& request, Msg name, std::initializer_list<MessageArgument> arguments) {
    AddMsg(name, arguments);
    sendBack(request);
}

void sendWizardMessage(WebVar& request, Msg name, std::string_view page) {
    AddMsg(name);
    backHtm = page;
    SendReloadHtml(request, "wizard_m.htm");
}

bool saveRecord(WebVar& request) {
    return saveRecord(request, [] {});
}

void saveAndConfirm(WebVar& request) {
    if (saveRecord(request)) sendMessage(request, Msg::SettingsSaved);
}

bool saveAndRestart(WebVar& request) {
    if (!saveRecord(request)) return false;
    SendRebootMsg(request, request.page->name);
    return true;
}

PostCommand GetPostCommand(const WebVar& request) {
    const auto posted = [&](std::string_view name) { return get_key_value(request, name) >= 0; };
    return static_cast<PostCommand>(std::ranges::find_if(CGICommand, posted) - CGICommand);
}

}  // namespace qm7
