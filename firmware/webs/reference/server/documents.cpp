#include "webs/reference/server/documents.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "base/file.h"
#include "base/strings.h"
#include "webs/http/response.h"
#include "webs/reference/server/memory.h"

namespace qm7::reference {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view callStart = "<%", callEnd = "%>";

void notFound(Request& request) {
    request.fail(Status::NotFound, "There is no such page");
}

// Empty when there is no such file.
std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? buffer : "";
}

std::string_view unquoted(std::string_view word) {
    const bool quoted = word.size() >= 2 && word.front() == '"' && word.back() == '"';
    return quoted ? word.substr(1, word.size() - 2) : word;
}

bool runCall(Request& request, std::string_view call) {
    if (call.ends_with(';')) call.remove_suffix(1);
    const size_t bracket = call.find('(');
    if (bracket == npos || !call.ends_with(')')) return false;
    PageFunction* function = findPageFunction(trim(call.substr(0, bracket)));
    if (!function) return false;

    Arguments arguments;
    const std::string_view list = trim(call.substr(bracket + 1, call.size() - bracket - 2));
    if (!list.empty()) arguments.given = split(list, ',');
    for (std::string_view& argument : arguments.given) argument = unquoted(trim(argument));
    function(request, arguments);
    return true;
}

bool expand(Request& request, std::string_view text) {
    for (size_t start; (start = text.find(callStart)) != npos;) {
        request.writeRaw(text.substr(0, start));
        text.remove_prefix(start + callStart.size());
        const size_t end = text.find(callEnd);
        if (end == npos || !runCall(request, trim(text.substr(0, end)))) return false;
        text.remove_prefix(end + callEnd.size());
    }
    request.writeRaw(text);
    return true;
}

void sendTemplate(Request& request, const std::string& path, size_t size) {
    const Fd file = openFile(path, O_RDONLY);
    const Block text = allocateBlock(size);
    if (!file || !text || readSome(file.get(), {text.get(), size}) != static_cast<ssize_t>(size)) {
        return request.fail(Status::Failed, "The page cannot be read");
    }
    if (!expand(request, {text.get(), size})) {
        return request.fail(Status::Failed, "The page holds a malformed or unknown call");
    }
    request.done();
}

}  // namespace

void sendFile(Request& request, const std::string& path) {
    auto content = readFile(path, SIZE_MAX);
    if (!content) return notFound(request);
    request.page = std::move(*content);
    request.done(get_mime_type(path));
}

bool documentHandler(Request& request) {
    const std::string root = resolved(serverSettings.webRoot) + "/";
    std::string name = request.wire.file;
    if (name.empty() || name.ends_with('/')) name += serverSettings.defaultPage;
    const std::string path = resolved(root + name);

    struct stat status {};
    if (root == "/" || !path.starts_with(root) || stat(path.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        notFound(request);
    } else if (path.ends_with(".asp")) {
        sendTemplate(request, path, status.st_size);
    } else {
        sendFile(request, path);
    }
    return true;
}

}  // namespace qm7::reference
