// For tests of the pages' logic, through the real server, templates and handlers.
#pragma once

#include <algorithm>

#include "base/file.h"
#include "base/strings.h"
#include "rtl8651/rtl8651.h"
#include "support/fake_radio.h"
#include "web_fixture.h"
#include "webs/lang/messages.h"
#include "webs/template/var_entry.h"

namespace qm7 {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

inline auto says(Msg name, std::initializer_list<MessageArgument> arguments = {}) {
    return HasSubstr(formatMessage(name, arguments) + "<br>");
}

inline auto leadsTo(std::string_view page) {
    return AllOf(HasSubstr("location"), HasSubstr(std::string(page)));
}

inline size_t occurrences(std::string_view text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The entry names that a list page's rows carry, once for each row.
inline std::vector<std::string> entryNames(std::string_view page) {
    std::vector<std::string> names;
    constexpr std::string_view label = "data-entry=\"";
    for (size_t at = page.find(label); at != page.npos; at = page.find(label, at + 1)) {
        const size_t start = at + label.size();
        std::string name(page.substr(start, page.find('"', start) - start));
        if (names.empty() || names.back() != name) names.push_back(std::move(name));
    }
    return names;
}

inline bool is(const fake::SwitchCall& call, Command command) {
    return call.command == static_cast<uint32_t>(command);
}

// A later pair overrides an earlier one of the same name, so a test appends what it varies.
inline const std::string serverForm =
    "enable=1&name=web&ip=192.168.0.9&protocol=0&priPort1=80&pubPort1=8000&schd=0";
inline const std::string applicationForm =
    "enable=1&name=game&triPort1=6000&triPort2=&triType=0&pubPort=7000,7100-7110&pubType=2";
inline const std::string firewallForm =
    "enable=1&name=rule&action=1&srcIface=0&srcIP1=*&srcIP2=&dstIface=-1&dstIP1=*&dstIP2="
    "&proto=0&port1=80&port2=&schd=0";
inline const std::string filterForm = "enable=1&ip1=192.168.0.20&ip2=192.168.0.10&schd=0";
inline const std::string macForm =
    "macFilter=2&name=pc&mac1=02&mac2=1A&mac3=00&mac4=00&mac5=00&mac6=01";
inline const std::string wirelessForm = "apply=1&enable=1&ssid=Home&channel=3&sec_type=0";
inline const std::string accountForm =
    "name=me&pass=secret&pass_v=secret&servername=apn&dial=*99%23";

// The rule tables start empty.
class WithPages : public WithWebServer {
protected:
    WithPages() {
        record.serverpCfgParam = {};
        record.specialapCfgParam = {};
        restartServer();
    }

    void bringWanUp() { record.ifCfgParam[wanRow].ipAddr = {203, 0, 113, 10}; }

    static void accept(std::string_view form, std::string_view pairs) {
        EXPECT_THAT(post(form, pairs), says(Msg::SettingsSaved)) << form << ' ' << pairs;
    }

    void acceptAndRestart(std::string_view form, std::string_view pairs) {
        post(form, pairs);
        EXPECT_TRUE(restartWasOrdered()) << form << ' ' << pairs;
        record = savedRecord();
        restartServer();
    }

    static auto issued(Command command) {
        return std::ranges::count(fake::theSwitch.commands, static_cast<uint32_t>(command));
    }

    WlanCfgParam& wlan = record.wlanCfgParam[0];
};

}  // namespace qm7
