// One request and its connection: what every form handler and endpoint is given.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/deadline.h"
#include "base/fd.h"
#include "webs/http/decode.h"
#include "webs/http/request_head.h"
#include "webs/template/posted_number.h"

namespace qm7 {

struct HPFileEntry;
struct HPDownloadEntry;
struct WebVar;

using FormHandler = void (*)(WebVar& request);

// The level of an account, or the level that a resource asks for.
enum class Level { Public = -2, AnyAccount = -1, Admin = 0, User = 1 };

enum class ResourceKind { None, File, Form, Download, Xml };

struct WebVar : RequestHead {
    Fd conn_fd;
    std::string req_buf;  // Received so far; the bytes from `req_pos` on are unread body.
    size_t bodyRead = 0;
    bool oversizedHead = false;

    Level level = Level::User;

    // What the name was found to be. A form's `page` is the page that holds the form.
    ResourceKind kind = ResourceKind::None;
    const HPFileEntry* page = nullptr;
    const HPDownloadEntry* download = nullptr;
    FormHandler handler = nullptr;

    std::vector<FormPair> pairs;
    size_t upload_len = 0;  // Of the file in the spool; 0 when none came whole.

    int status = 0;  // 0 until the headers of a reply are written.
    int resp_length = -1;
    std::string resp_buf;  // Status line and headers.

    // The value posted last under exactly this name.
    std::optional<std::string_view> posted(std::string_view name) const;
    // The same, empty when the name was not posted.
    std::string_view postedText(std::string_view name) const { return posted(name).value_or(""); }
    // The posted value as a number that `bounds` hold, in the one reading of every posted number
    // (template/posted_number.h); `absent` when the name was not posted. Nothing when the value is
    // no such number: a handler refuses the post then, rather than act on 0 or on leading digits.
    std::optional<int> postedNumber(std::string_view name, NumberBounds bounds,
                                    int absent = 0) const;
};

// The index of the first pair whose decoded name is `key` in any case, or -1.
int get_key_value(const WebVar& request, std::string_view key);

// The bytes that Content-Length announced and that have not been read yet.
size_t bodyLeft(const WebVar& request);

// The next bytes of the body, in `buffer`. Empty at its end and when the peer is gone or silent.
std::string_view readBodyChunk(WebVar& request, std::span<char> buffer);

// The whole body. Nothing when it is longer than `limit` or does not arrive.
std::optional<std::string> readBody(WebVar& request, size_t limit);

}  // namespace qm7
