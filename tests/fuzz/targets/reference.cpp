// What anybody who reaches the reference interface sends to its forms, its pages and its upload.
#include <algorithm>
#include <filesystem>

#include "base/encode.h"
#include "base/file.h"
#include "base/strings.h"
#include "board/bringup.h"
#include "config/image.h"
#include "fuzz/harness.h"
#include "fuzz/quick_flash.h"
#include "fuzz/router.h"
#include "rtl8651/command_numbers.h"
#include "support/fakes.h"
#include "webs/pages/leases.h"
#include "webs/reference/frame.h"
#include "webs/reference/reference.h"
#include "webs/reference/server/body.h"
#include "webs/upgrade/firmware_image.h"

namespace qm7::fuzz {
namespace {

constexpr size_t maxLines = 24;  // Enough to fill the longest table.
constexpr char webRoot[] = "/var/www";
// Each call's output stands between two of these.
constexpr std::string_view callSeparator = "\f";
// A larger body goes to the spool file.
constexpr size_t largestBodyInMemory = 32768 + 256;

// The board restarts for ever once it has been told to; here the request ends instead. The
// exception passes over the firmware's frames, which are built without unwinding, so what they held
// is lost as it is on the board: the leak checker is told not to count it.
struct Restarted {};
bool restarted = false;

extern "C" [[gnu::weak]] void __lsan_disable();
extern "C" [[gnu::weak]] void __lsan_enable();

void answerThroughReference(WebVar& wire) {
    if (__lsan_disable) __lsan_disable();
    try {
        reference::dispatch(wire);
    } catch (const Restarted&) {
        restarted = true;
    }
    if (__lsan_enable) __lsan_enable();
}

void startReference() {
    static const int opened = asp_initWebServer();
    require(opened == 0, "the reference server opens");
    reference::serverSettings.webRoot = webRoot;
    reference::configChanged = 0;
    restarted = false;
    std::filesystem::create_directories(webRoot);
    fake::theSwitch.commands.clear();
    fake::clock.afterSleep = [] {
        const auto restart = static_cast<uint32_t>(Command::RestartSystem);
        if (std::ranges::count(fake::theSwitch.commands, restart) > 0) throw Restarted();
    };
    boot();
}

std::string login(std::string_view passwordSuffix = "") {
    return basicAuthorization(mgmtUserName(), concat(mgmtPassword(), passwordSuffix));
}

Reply send(std::string_view method, std::string_view path, std::string_view headers,
           std::string_view body = "") {
    const std::string length =
        body.empty() && method == "GET"
            ? ""
            : concat("Content-Length: ", std::to_string(body.size()), "\r\n");
    return exchange(concat(method, " /", path, " HTTP/1.0\r\n", headers, length, "\r\n", body),
                    answerThroughReference);
}

struct Before {
    Before()
        : record(fuzz::record),
          writes(flash.writes),
          commands(fake::theSwitch.commands),
          programs(fake::programs.lines) {}

    void requireUntouched(std::string_view by) const {
        require(sameBytes(fuzz::record, record) && flash.writes == writes,
                concat(by, " leaves the settings as they were"));
        require(fake::theSwitch.commands == commands, concat(by, " commands no driver"));
        require(fake::programs.lines == programs, concat(by, " runs no program"));
    }

    RomeCfgParam record;
    int writes;
    std::vector<uint32_t> commands;
    std::vector<std::string> programs;
};

// A form name that decodes to a malformed path is refused before the login is looked at.
bool isRefusal(const Reply& reply) {
    return reply.status == 401 || reply.status == 400;
}

constexpr std::string_view formType = "Content-Type: application/x-www-form-urlencoded\r\n";

void postForm(std::string_view name, std::string_view pairs) {
    const std::string path = concat("goform/", urlEncode(name));
    const Before before;
    const Reply refused = send("POST", path, concat(login("x"), formType), pairs);
    require(isRefusal(refused), "a wrong password is refused");
    before.requireUntouched("a wrong password");

    const Reply reply = send("POST", path, concat(login(), formType), pairs);
    if (restarted) return;
    require(reply.status != 0, "every form answers");
    if (reply.status >= 400 && reply.status != 500) before.requireUntouched("a refused post");
    require(recordIsWellFormed(record), "a post leaves a record that could be uploaded");
    require(!fileExists(reference::spoolFile), "a form's body is not left behind");
    requireNoPlantedLineInFiles();
}

// The page functions are called as a template would call them. Calls that plant text themselves
// are dropped: the template is not outside text, only the settings and the query are.
void showPage(const std::vector<std::string_view>& calls, std::string_view query) {
    std::string page;
    for (std::string_view call : calls) {
        if (!contains(call, "qz")) page += concat("<% asp_", call, "; %>", callSeparator);
    }
    publishFile(concat(webRoot, "/page.asp"), page);
    send("GET", concat("page.asp?", query), login());
}

// What the outside programs leave for the pages to read: the ping report, the DHCP server's leases
// and the dynamic-DNS client's hosts.
constexpr std::pair<char, const char*> outsideFiles[] = {
    {'p', "/var/run/ping.txt"}, {'l', leaseFile}, {'h', "/var/run/no-ip2.conf"}};

// ">pTEXT" puts TEXT into the ping report, with each tab for a line end.
void leaveFile(std::string_view line) {
    for (const auto& [key, path] : outsideFiles) {
        if (line.starts_with(key)) publishFile(path, replaceAll(line.substr(1), "\t", "\n"));
    }
}

// Each line is "FORM?PAIRS", posted to that form; "=CALL", a page function shown after the posts,
// such as "=dmz(dmzIp)"; "!QUERY", the query of that page; or ">" and a file of an outside program
// (leaveFile). The router restarts when a form says so, and comes up with whatever was saved.
void forms(std::string_view input) {
    startReference();
    auto lines = splitLines(input);
    lines.resize(std::min(lines.size(), maxLines));
    std::vector<std::string_view> calls;
    std::string_view query;
    for (std::string_view line : lines) {
        if (line.starts_with('=')) {
            calls.push_back(line.substr(1));
        } else if (line.starts_with('!')) {
            query = line.substr(1);
        } else if (line.starts_with('>')) {
            leaveFile(line.substr(1));
        } else {
            const auto [name, pairs] = cutAt(line, '?');
            postForm(name, pairs);
        }
        if (restarted) startReference();
    }
    showPage(calls, query);
    if (!calls.empty()) showPage(calls, "");
}

std::string expandFirst(std::string text, std::string_view word, std::string_view content) {
    const size_t at = text.find(word);
    return at == text.npos ? text : text.replace(at, word.size(), content);
}

// The input is a multipart body with the boundary "XyZ"; "@BULK" stands for enough bytes to make a
// firmware file. Only the upload takes a body that must be spooled.
void upload(std::string_view input) {
    startReference();
    std::string body = std::string(input);
    if (contains(body, "@BULK")) {
        body = expandFirst(body, "@BULK", std::string(minFirmwareFileSize, 'b'));
    }
    const std::string multipart = "Content-Type: multipart/form-data; boundary=XyZ\r\n";
    for (const char* form : {"asp_setNat", "asp_upload"}) {
        const Before before;
        require(
            isRefusal(send("POST", concat("goform/", form), concat(login("x"), multipart), body)),
            "a wrong password is refused");
        before.requireUntouched("a refused upload");

        const Reply reply = send("POST", concat("goform/", form), concat(login(), multipart), body);
        if (form != std::string_view("asp_upload") && body.size() > largestBodyInMemory) {
            require(reply.status == 413, "only the upload takes a body that must be spooled");
        }
        if (restarted) return require(reply.status == 200, "a restart is announced");
        require(!fileExists(reference::spoolFile), "the spool is removed");
        if (reply.status != 302) before.requireUntouched("a refused upload");
    }
}

const Target targets[] = {{"reference_forms", forms}, {"reference_upload", upload}};

}  // namespace
}  // namespace qm7::fuzz
