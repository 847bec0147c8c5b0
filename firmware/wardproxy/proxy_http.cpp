#include "wardproxy/proxy_http.h"

#include "base/strings.h"
#include "bvss/bvAVEnforcer.h"
#include "bvss/bvURLFilter.h"
#include "wardproxy/conn.h"
#include "wardproxy/dashboard.h"
#include "wardproxy/http_message.h"
#include "wardproxy/http_request.h"

namespace qm7 {
namespace {

// How long a silent server is waited for once it has been told that no more requests will come.
constexpr std::chrono::seconds lastAnswerLimit{5};
// How long a kept-alive connection may idle once its last request has been answered. The PCs share
// the children, so a client keeps one only while it uses it.
constexpr std::chrono::seconds keptAliveLimit{15};

MessageState stateFor(FilterResult result) {
    switch (result) {
        case FilterResult::Allow: return MessageState::Relay;
        case FilterResult::Block: return MessageState::Block;
        case FilterResult::BlockUser: return MessageState::BlockUser;
        case FilterResult::BlockUserDenied: return MessageState::BlockUserDenied;
        case FilterResult::NotLoggedOn:
        case FilterResult::LogonExpired:
        case FilterResult::LogonIdle: break;
    }
    return MessageState::Login;
}

http_message decide(LanClient& pc, std::string_view host, std::string_view url) {
    const auto page = [&](MessageState state, uint32_t categoryCode = 0) {
        return http_message{state, concat(host, pathOfTarget(url)), categoryCode};
    };
    UrlFilterConfig config;
    // Without its settings the filter would pass for switched off.
    if (CopyUrlConfToLocal(config) != 0) return page(MessageState::Block);

    bvave_HookTrigger(pc);
    if (bvave_HookAction(pc, host, url, config)) return page(MessageState::Redirect);

    RatingResult rating{};
    const MessageState state = stateFor(bvURLFilter(pc, {url, host}, config, rating));
    return state == MessageState::Relay ? http_message{state} : page(state, rating.category);
}

class http_session {
public:
    http_session(Peer client, Peer server, Deadline firstHead)
        : pc_(client.address),
          serverAddress_(server.address),
          client_(client.socket, byLine, [this](auto piece) { return http_client_handler(piece); }),
          server_(server.socket, asItComes,
                  [this](auto piece) { return http_server_handler(piece); }) {
        client_.sink = &server_;
        server_.sink = &client_;
        bvConnPoolInsertConn(pool_, client_);
        bvConnPoolInsertConn(pool_, server_);
        pool_.deadline = firstHead;
        pool_.beforeWait = [this] { setPatience(); };
    }

    void run() {
        if (connpool_loop(pool_) == LoopEnd::Interrupted) return;
        http_message_flush(message_, client_);
        bvConnLinger(client_);
    }

private:
    bool http_server_handler(std::string_view piece) {
        answerBegun_ = answerBegun_ || !piece.empty();
        bvConnPass(client_, piece);
        return !piece.empty() && !client_.broken;
    }

    bool http_client_handler(std::string_view piece) {
        if (piece.empty()) return endRequests();
        const RequestPart part = request_.take(piece);
        client_.framing = request_.framing();
        switch (part) {
            case RequestPart::Nothing: return true;
            case RequestPart::Invalid: return endRequests();
            case RequestPart::Bad: message_ = {MessageState::BadRequest}; return endRequests();
            case RequestPart::Tunnel: message_ = {MessageState::Relay}; [[fallthrough]];
            case RequestPart::Body: forward(piece); break;
            case RequestPart::Head:
                headSeen_ = true;
                answerBegun_ = false;
                startRequest();
                break;
        }
        return request_.requestComplete() && message_.isAnsweredHere() ? endRequests() : true;
    }

    // Before the first request, and once the next one has begun to come.
    bool owesHead() const {
        if (!client_.reading) return false;
        if (request_.inHead()) return true;
        return request_.requestComplete() && (!headSeen_ || !client_.buffered.empty());
    }

    // A request in flight, its upload or its answer, gets the pool's longest wait. A client that
    // owes a head must send it whole in time, however it spaces its bytes; one that has been
    // answered gets a shorter wait for its next request.
    void setPatience() {
        if (!owesHead()) {
            pool_.deadline.reset();
        } else if (!pool_.deadline) {
            pool_.deadline = Deadline(peerPatience);
        }
        if (!client_.reading) return;  // The last answers have a limit of their own.
        const bool idle = headSeen_ && request_.requestComplete() && answerBegun_;
        pool_.idleLimit = idle ? keptAliveLimit : bvConnPool::longestWait;
    }

    void startRequest() {
        // A request that names no host is judged by where it is going.
        const std::string address = request_.host().empty() ? serverAddress_.str() : "";
        const std::string_view host = address.empty() ? request_.host() : std::string_view(address);
        const bool forDashboard = check_dashboard_url(host, request_.url());
        if (forDashboard) bvave_NoteDashboardVisit(pc_);

        message_ = decide(pc_, host, request_.url());
        if (forDashboard) rewrittenHead_ = withBoxIdentity(request_.head(), request_.url());
        forward(forDashboard ? std::string_view(rewrittenHead_) : request_.head());
    }

    void forward(std::string_view bytes) {
        http_message_write(message_, server_, bytes);
        if (message_.state == MessageState::Relay) serverWasAsked_ = true;
    }

    // Answers to earlier requests may still be on their way, and a page must come behind them. The
    // server is told that the requests are over, and closes when it has answered them all.
    bool endRequests() {
        if (!serverWasAsked_) return false;
        client_.reading = false;
        bvConnEndOutput(server_);
        pool_.idleLimit = lastAnswerLimit;
        return true;
    }

    LanClient pc_;
    Ipv4 serverAddress_;
    RequestReader request_;
    std::string rewrittenHead_;
    http_message message_;
    bool serverWasAsked_ = false;
    bool headSeen_ = false;
    bool answerBegun_ = false;  // The server has sent something since the last head.
    bvConnPool pool_;
    bvConn client_, server_;
};

}  // namespace

void proxy_http(Peer client, Peer server, Deadline firstHead) {
    http_session(client, server, firstHead).run();
}

}  // namespace qm7
