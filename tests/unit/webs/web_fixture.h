// For tests that put whole requests through the management server.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "flashdrv/flashdrv.h"
#include "support/fakes.h"
#include "support/record_fixture.h"
#include "webs/model/web_model.h"

namespace qm7 {

// Authorization values of the two factory accounts.
inline constexpr std::string_view adminLogin = "Basic YWRtaW46";
inline constexpr std::string_view userLogin = "Basic dXNlcjo=";

// A server that has just started on the factory settings. Replies are returned whole.
class WithWebServer : public WithRecord {
protected:
    WithWebServer() { restartServer(); }

    // Takes the staged copies and the web model from `record` again, and forgets the programs and
    // switch commands recorded so far.
    void restartServer();

    // Sends the bytes, closes the sending half and returns all that comes back.
    static std::string exchange(std::string_view request);

    static std::string get(std::string_view file, std::string_view login = adminLogin);
    static std::string post(std::string_view form, std::string_view pairs,
                            std::string_view login = adminLogin);
    static std::string upload(std::string_view form, std::string_view content,
                              std::string_view login = adminLogin);
};

// What a restart would load.
RomeCfgParam savedRecord();
bool restartWasOrdered();
// From now on this word cannot be programmed; by default every save then fails, and so does the
// writing back of the settings in use, which leaves flash without settings.
void breakFlash(FlashAddress word = flashdrv_getCcfgImageAddr());

std::string bodyOf(std::string_view reply);

}  // namespace qm7
