// What a browser, or anybody who can reach port 80, sends to the management server.
#include "base/file.h"
#include "base/strings.h"
#include "fuzz/harness.h"
#include "fuzz/quick_flash.h"
#include "fuzz/router.h"
#include "support/fakes.h"
#include "webs/http/multipart.h"
#include "webs/site/forms.h"
#include "webs/site/resources.h"
#include "webs/upgrade/firmware_image.h"

namespace qm7::fuzz {
namespace {

constexpr size_t maxPosts = 24;  // Enough to fill the longest table.

void requireUntouched(const RomeCfgParam& before, int writesBefore, std::string_view by) {
    require(sameBytes(record, before) && flash.writes == writesBefore,
            concat(by, " leaves the settings as they were"));
}

// The input is all that the peer sends.
void rawRequest(std::string_view input) {
    startServer();
    const RomeCfgParam before = record;
    const Reply reply = exchange(input);
    if (reply.status >= 400 || !contains(input, "Basic ")) {
        requireUntouched(before, 0, "a refused or anonymous request");
        require(fake::programs.lines.empty(), "a refused or anonymous request runs no program");
    }
}

void postForm(const HPCgiEntry& form, std::string_view pairs) {
    const RomeCfgParam before = record;
    const int writes = flash.writes;
    post(form.name, pairs, userRow);
    // The language is everybody's to choose.
    if (!contains(pairs, "chl")) requireUntouched(before, writes, "the user account");

    post(form.name, pairs);
    if (flash.writes == writes) requireUntouched(before, writes, "a post that saves nothing");
    require(recordIsWellFormed(record), "a post leaves a record that could be uploaded");
    get(form.page);
    requireNoPlantedLineInFiles();
}

// Each line is "FORM?PAIRS". The router restarts when a form says so, and its link comes up with
// whatever was saved.
void forms(std::string_view input) {
    boot();
    auto lines = splitLines(input);
    lines.resize(std::min(lines.size(), maxPosts));
    for (std::string_view line : lines) {
        const auto [name, pairs] = cutAt(line, '?');
        const auto form = std::ranges::find(HPCgiTable, name, &HPCgiEntry::name);
        if (form != HPCgiTable.end()) postForm(*form, pairs);
        if (restartWasOrdered()) boot();
    }
    if (flash.writes > 0) liveOnStoredSettings();
}

std::pair<std::string, bool> fileIn(std::string_view body, size_t pieceSize) {
    MultipartReader reader("XyZ");
    std::string file;
    for (size_t at = 0; at < body.size(); at += pieceSize) {
        file += reader.feed(body.substr(at, pieceSize));
    }
    return {file, reader.fileComplete()};
}

std::string expandFirst(std::string text, std::string_view word, std::string_view content) {
    const size_t at = text.find(word);
    return at == text.npos ? text : text.replace(at, word.size(), content);
}

// The input is a multipart body. "@RECORD" stands for the factory record, and "@BULK" for enough
// bytes to make a firmware file.
void upload(std::string_view input) {
    const auto whole = fileIn(input, input.size());
    for (size_t pieceSize : {1, 7}) {
        const auto pieced = fileIn(input, pieceSize);
        require(pieced.second == whole.second && (!whole.second || pieced.first == whole.first),
                "a body in pieces holds the same file as the whole");
    }

    startServer();
    const RomeCfgParam before = record;
    std::string body = expandFirst(std::string(input), "@RECORD", asText(bytesOf(record)));
    static const std::string bulk(minFirmwareFileSize, 'b');
    body = expandFirst(std::move(body), "@BULK", bulk);
    for (const char* form : {"tools_firmw.cgi", "load.cgi"}) {
        postMultipart(form, body);
        require(!fileExists(uploadSpoolFile), "the spool is removed");
        if (restartWasOrdered()) return require(whole.second, "only a whole file is taken");
        requireUntouched(before, 0, "a refused upload");
        require(fake::programs.lines.empty(), "a refused upload stops nothing");
    }
}

const Target targets[] = {
    {"web_request", rawRequest}, {"web_forms", forms}, {"web_upload", upload}};

}  // namespace
}  // namespace qm7::fuzz
