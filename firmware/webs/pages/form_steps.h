// The steps that form handlers share. A step that returns "stop" has answered the request, with a
// reply page that leads back to the form's own page.
//
//     void example_post(WebVar& request) {
//         if (refusedOrLanguageChanged(request)) return;
//         AutoSave(request);
//         if (!isValid()) return sendMessage(request, Msg::InvalidAddress);
//         storeInRecord();
//         saveAndConfirm(request);
//     }
#pragma once

#include <initializer_list>

#include "webs/http/request.h"
#include "webs/lang/messages.h"
#include "webs/model/live_settings.h"
#include "webs/pages/form_checks.h"

namespace qm7 {

// True (stop) for the user account.
[[nodiscard]] bool IsUserLevel(WebVar& request);
// The same inside the wizard's window.
[[nodiscard]] bool IsUserLevel_Wizard(WebVar& request);

// True (stop) when the post came from the language selector: saves the language and restarts.
bool changeLanguage(WebVar& request);

// Why the post is refused when AutoSave would cut a posted text to its field, or a posted number is
// no number that its row takes (a wrapped or cut port or pool end would mean another one, a switch
// other than off or on neither). Call it before AutoSave.
[[nodiscard]] Refusal cutValue(const WebVar& request);
// The same for a form whose variables are not its page's.
[[nodiscard]] Refusal cutValue(const WebVar& request, VarTable vars);
// True (stop) when cutValue refused, after its answer.
[[nodiscard]] bool refusedCutValue(WebVar& request);

// True (stop) when IsUserLevel, changeLanguage or refusedCutValue has answered.
[[nodiscard]] bool refusedOrLanguageChanged(WebVar& request);

// Stores the posted values through the variables of the form's page (template/auto_save.h).
void AutoSave(const WebVar& request);

// Answers with the queued messages.
void sendBack(WebVar& request);
// Answers with the queued messages and this one.
void sendMessage(WebVar& request, Msg name, std::initializer_list<MessageArgument> arguments = {});
// The same inside the wizard's window, with a link back to `page`.
void sendWizardMessage(WebVar& request, Msg name, std::string_view page);

// What the owner is told of a save that flash refused: also whether flash still holds the settings.
[[nodiscard]] inline Msg failedSaveMessage() {
    return flashHoldsSettings() ? Msg::SaveFailed : Msg::SaveFailedFlashEmpty;
}

// Writes the record to flash. False (stop) when that failed and the owner has been told: what the
// post changed is then back as it was before the post (webs/model/live_settings.h).
[[nodiscard]] bool saveRecord(WebVar& request);
// The same for a handler that has already programmed the switch: where flash refuses, `reinstall`
// programs it again from the settings put back, before the owner is told that nothing was saved.
template <typename Reinstall>
[[nodiscard]] bool saveRecord(WebVar& request, Reinstall reinstall) {
    if (saveLiveSettings() == 0) return true;
    reinstall();
    sendMessage(request, failedSaveMessage());
    return false;
}
// saveRecord, then "Settings Saved".
void saveAndConfirm(WebVar& request);
// saveRecord, then the count-down and the restart. False when the record was not saved.
bool saveAndRestart(WebVar& request);

// The buttons that forms submit, in the order in which they are looked for.
enum class PostCommand {
    Add,
    AddUser,
    Edit,
    Remove,
    Update,
    Del,
    Release,
    Renew,
    SendNow,
    Apply,
    Generate,
    Priority,
    Connect,
    Disconnect,
    Clear,
    Set,
    Clone,
    AddPermit,
    DelPermit,
    AddBlock,
    DelBlock,
    PptpConnect,
    PptpDisconnect,
    L2tpConnect,
    L2tpDisconnect,
    BpaLogin,
    BpaLogout,
    None
};

PostCommand GetPostCommand(const WebVar& request);

}  // namespace qm7
