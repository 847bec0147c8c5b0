#include "webs/site/auth.h"

#include <vector>

#include "base/strings.h"
#include "webs/http/response.h"
#include "webs/model/web_model.h"
#include "webs/site/resources.h"

namespace qm7 {
namespace {

struct Login {
    WebAccount account;
    Level level;
};

std::vector<Login> http_man_pass;
std::string httpRealm;

// For the inside of a header's quoted string.
std::string quotedStringEscape(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (c == '"' || c == '\\') escaped += '\\';
        if (!isControl(c)) escaped += c;
    }
    return escaped;
}

Level requiredLevel(const WebVar& request) {
    switch (request.kind) {
        case ResourceKind::File:
        case ResourceKind::Xml: return request.page->level;
        case ResourceKind::Download: return request.download->level;
        default: return Level::AnyAccount;
    }
}

std::optional<Level> levelOf(std::string_view authorization, Level required) {
    const auto credentials = basicCredentials(authorization);
    if (!credentials) return std::nullopt;
    const auto& [name, password] = *credentials;
    for (const auto& [account, level] : http_man_pass) {
        if ((account.name.empty() || account.name == name) && account.password == password &&
            (required == Level::AnyAccount || required == level)) {
            return level;
        }
    }
    return std::nullopt;
}

void send_authenticate(WebVar& request) {
    send_error(request, HttpError::Unauthorized,
               concat("WWW-Authenticate: Basic realm=\"QM7 ", quotedStringEscape(httpRealm), "\""));
}

}  // namespace

void http_set_password() {
    httpRealm = cfg.host.str();
    http_man_pass = {{cfg.account[adminRow], Level::Admin}, {cfg.account[userRow], Level::User}};
}

bool auth_check(WebVar& request) {
    const Level required = requiredLevel(request);
    if (required == Level::Public) return true;
    const auto level = levelOf(request.authorization, required);
    if (!level) {
        send_authenticate(request);
        return false;
    }
    request.level = *level;
    return true;
}

}  // namespace qm7
