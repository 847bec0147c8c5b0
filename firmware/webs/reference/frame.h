// The steps that the handlers share: choosing the WAN session, saving, and restarting.
#pragma once

#include "config/record.h"
#include "webs/reference/server/server.h"

namespace qm7::reference {

// What has been changed since the start and waits for a restart. Bits are only ever set.
inline constexpr uint32_t firmwareChanged = 0x1, connectionTypeChanged = 0x100;
extern uint32_t configChanged;

// Sets connectionTypeChanged unless the record has this type already.
void noteConnectionType(uint32_t type);

// Refuses a request whose variable "ms" names no WAN session.
UrlHandler sessionCheck;

// The session of a form.
unsigned postedSession(const Request& request);

// The session of a page: with multiple PPPoE, the first enabled one stands in for session 0. For
// the item "ms" it also writes the selector.
unsigned asp_multiSession(Request& request, std::string_view item);

// 0 when neither is enabled.
unsigned firstEnabledSession();

// Writes the record to flash; a failure leaves the settings as flash holds them.
[[nodiscard]] bool isSaved(TabId changed);
// The same, and a failure has been answered.
bool save(Request& request, TabId changed);
void reportFailedSave(Request& request);

void redirectToSession(Request& request, const char* page, unsigned session);
void saveAndRedirect(Request& request, TabId changed, const char* page);
void saveAndRedirect(Request& request, TabId changed, const char* page, unsigned session);

// For a form that has put what it stores in force before it saves. Where flash refuses, the
// settings are back as flash holds them, and `reapply` puts those in force again before the
// failure is answered: nothing that was not saved keeps forwarding or admitting traffic.
template <typename Reapply>
void saveAndRedirect(Request& request, TabId changed, const char* page, unsigned session,
                     Reapply reapply) {
    if (isSaved(changed)) return redirectToSession(request, page, session);
    reapply();
    reportFailedSave(request);
}

template <typename Reapply>
void saveAndRedirect(Request& request, TabId changed, const char* page, Reapply reapply) {
    if (isSaved(changed)) return request.redirect(page);
    reapply();
    reportFailedSave(request);
}

// Sends a page that counts down and then opens the status page at the staged LAN address.
[[noreturn]] void asp_restartSystem(Request& request);

}  // namespace qm7::reference
