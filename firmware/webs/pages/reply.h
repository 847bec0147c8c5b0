// How a form handler answers: it queues messages and sends one of the reply pages.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "base/text.h"
#include "webs/http/request.h"
#include "webs/lang/messages.h"
#include "webs/template/var_entry.h"

namespace qm7 {

// Where the reply page's link or count-down leads.
extern Text<80> backHtm;
// The seconds that the restart and close pages count.
extern int32_t count_down;

// Messages wait, across requests, until a page lists them; those after the eleventh are dropped.
// The arguments are escaped: AddMsg(Msg::PortConflict, {rule.name}).
void AddMsg(Msg name, std::initializer_list<MessageArgument> arguments = {});
// The same for plain text, which is escaped.
void AddMsg(std::string_view text);

// Lists the queued messages and empties the queue.
std::optional<std::string> backMsgList(const VarEntry& row, int index);

// The messages and a link to `page`.
void SendBackHtml(WebVar& request, std::string_view page);
// A count-down that leads to `page`; then restarts the device.
void SendRebootMsg(WebVar& request, std::string_view page);
// Sends the browser to `page` at once.
void SendReloadHtml(WebVar& request, std::string_view page);
// A count-down that closes the window. It tells the owner to log in with the new password, or
// with the one that was kept.
void SendCloseHtml(WebVar& request, bool newPassword);

extern const VarTable back_htm_vars, back1_htm_vars, close_htm_vars, reload_htm_vars,
    wizard_m_htm_vars, do_connect_htm_vars, do_disconnect_htm_vars;

// Forms whose whole job is a reply. The user account may use them.
void do_connect_post(WebVar& request);
void do_disconnect_post(WebVar& request);
void reboot_post(WebVar& request);
void reboot_wizard_post(WebVar& request);

}  // namespace qm7
