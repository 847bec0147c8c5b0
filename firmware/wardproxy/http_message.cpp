#include "wardproxy/http_message.h"

#include "bvss/bvAVEnforcer.h"
#include "bvss/bvPages.h"
#include "bvss/bvURLCategory.h"

namespace qm7 {
namespace {

constexpr std::string_view answerHead =
    "HTTP/1.1 200 OKAY\r\nConnection: close\r\nContent-Type: text/html\r\n\r\n";
constexpr std::string_view badRequest =
    "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr std::string_view notImplemented =
    "HTTP/1.1 501 Not Implemented\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

constexpr std::string_view insufficientPrivilege =
    "The user you have selected does not have sufficient privilege to access the requested Web "
    "site.";

std::string_view categoryName(uint32_t code) {
    if (code == 0 || code >= categoryCodeCount) return "No Rating";
    return UrlFilterCategoryList[categoryOfCode(code)];
}

std::string pageFor(const http_message& message) {
    const std::string_view category = categoryName(message.categoryCode);
    switch (message.state) {
        case MessageState::Redirect: return antiVirusPage(bvave_GetAVServerURL());
        case MessageState::Block: return parentOverridePage(message.url, category);
        case MessageState::BlockUser: return userOverridePage(message.url, category);
        case MessageState::BlockUserDenied:
            return userOverridePage(message.url, category, insufficientPrivilege);
        default: return loginPage(message.url);
    }
}

}  // namespace

void http_message_write(const http_message& message, bvConn& server, std::string_view bytes) {
    if (message.state == MessageState::Relay) bvConnPass(server, bytes);
}

void http_message_flush(const http_message& message, bvConn& client) {
    if (message.state == MessageState::BadRequest) {
        bvConnSend(client, badRequest);
    } else if (message.state == MessageState::NotImplemented) {
        bvConnSend(client, notImplemented);
    } else if (message.isAnsweredHere()) {
        bvConnSend(client, std::string(answerHead) + pageFor(message));
    }
}

}  // namespace qm7
