#include "wardproxy/proxy_http.h"

#include <algorithm>
#include <optional>
#include <ratio>

#include "base/strings.h"
#include "bvss/bvAVEnforcer.h"
#include "bvss/bvURLFilter.h"
#include "wardproxy/conn.h"
#include "wardproxy/dashboard.h"
#include "wardproxy/http_message.h"
#include "wardproxy/http_request.h"
#include "wardproxy/http_response.h"

namespace qm7 {
namespace {

// The time that a client may keep the proxy waiting for a request head or body. It runs down only
// while it is charged, and a body's bytes earn some of it back: a stall limit and a least rate in
// one.
class ClientTime {
    using Clock = std::chrono::steady_clock;

public:
    void renew(Clock::duration full) {
        full_ = left_ = full;
        since_.reset();
    }
    // Settles the time so far, and says whether the time from now on counts.
    void charge(bool counts) {
        const Clock::time_point now = Clock::now();
        if (since_) left_ -= now - *since_;
        since_ = counts ? std::optional(now) : std::nullopt;
    }
    void earn(Clock::duration earned) {
        charge(isCharged());
        left_ = std::min(full_, left_ + earned);
    }
    bool isCharged() const { return since_.has_value(); }
    // As of the last settling.
    std::chrono::milliseconds left() const {
        return std::chrono::ceil<std::chrono::milliseconds>(std::max(left_, Clock::duration{}));
    }

private:
    Clock::duration full_{}, left_{};
    std::optional<Clock::time_point> since_;
};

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
        return http_message{state, concat(host, pathOfTarget(url.substr(0, shownTargetLimit))),
                            categoryCode};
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
    http_session(Peer client, Peer server, Deadline firstHead, const Patience& limits)
        : limits_(limits),
          pc_(client.address),
          serverAddress_(server.address),
          client_(client.socket, byLine, [this](auto piece) { return http_client_handler(piece); }),
          server_(server.socket, answers_.framing(),
                  [this](auto piece) { return http_server_handler(piece); }) {
        client_.sink = &server_;
        server_.sink = &client_;
        bvConnPoolInsertConn(pool_, client_);
        bvConnPoolInsertConn(pool_, server_);
        pool_.outputLimit = limits_.underWay;
        pool_.beforeWait = [this] { return setPatience(); };
        // Counted from the accept: a connection that waited for a child has been waiting already.
        clientTime_.renew(firstHead.left());
    }

    void run() {
        if (connpool_loop(pool_) == LoopEnd::Interrupted) return;
        http_message_flush(message_, client_);
        bvConnLinger(client_, limits_.closing);
    }

private:
    bool http_server_handler(std::string_view piece) {
        // The last bytes need not end a line. They last until the client has them.
        if (piece.empty()) {
            bvConnPass(client_, server_.buffered);
            return false;
        }
        answers_.take(piece);
        // Nothing of that answer goes on, nor a page for a later request: the connection ends.
        if (answers_.switchedUnasked()) {
            message_ = {};
            return false;
        }
        server_.framing = answers_.framing();
        followTheServer();
        bvConnPass(client_, piece);
        // Once the client is done, the connection lasts only as long as its answers.
        return !client_.broken && (client_.reading || answers_.owesAnswer());
    }

    bool http_client_handler(std::string_view piece) {
        if (piece.empty()) return endRequests();
        const RequestPart part = request_.take(piece);
        client_.framing = request_.framing();
        switch (part) {
            case RequestPart::Nothing: return true;
            case RequestPart::Invalid: return endRequests();
            case RequestPart::Bad: message_ = {MessageState::BadRequest}; return endRequests();
            case RequestPart::Tunnel: forward(piece); break;
            case RequestPart::Body:
                clientTime_.earn(std::chrono::nanoseconds(std::nano::den * piece.size() /
                                                          limits_.bodyBytesPerSecond));
                forward(piece);
                break;
            case RequestPart::Head:
                headSeen_ = true;
                owed_ = Owed::Nothing;  // Whatever comes next has its own time.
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

    bool bodyUnderWay() const {
        return client_.reading && headSeen_ && !tunnel_ && !request_.requestComplete() &&
               !request_.inHead();
    }

    // Only here may a connection be taken for idle: every request whole, and every answer too.
    bool betweenAnswers() const {
        return client_.reading && headSeen_ && request_.requestComplete() && !answers_.owesAnswer();
    }

    // A client that owes a head must send it whole in time, however it spaces its bytes, and one
    // that sends a body may keep the proxy waiting only so long. Either is charged only while the
    // proxy waits on it, with everything for the server sent: a server or a WAN that is slow to
    // take the bytes does not count against the client. A request or an answer that is under way
    // gets the longest wait, and a kept-alive connection between answers a shorter one. False
    // once a client's time is up.
    bool setPatience() {
        const Owed owed = owesHead() ? Owed::Head : bodyUnderWay() ? Owed::Body : Owed::Nothing;
        if (owed != owed_) {
            clientTime_.renew(owed == Owed::Head ? limits_.requestHead : limits_.bodyStalls);
        }
        owed_ = owed;
        clientTime_.charge(owed != Owed::Nothing && bvConnWantsInput(client_));
        pool_.deadline.reset();
        if (clientTime_.isCharged()) pool_.deadline = Deadline(clientTime_.left());
        if (pool_.deadline && pool_.deadline->left().count() == 0) return false;
        pool_.idleLimit = betweenAnswers() ? limits_.nextRequest : limits_.underWay;
        return true;
    }

    // The client's bytes after a CONNECT are a tunnel's only if the server agrees, and after an
    // answer that switches protocols: a server that refuses the CONNECT reads them as the next
    // request, and so must the proxy. Until the server has said, they wait.
    void followTheServer() {
        if (answers_.tunnelled() && !std::exchange(tunnel_, true)) request_.tunnel();
        if (awaitingTunnel_ && !answers_.owesConnectAnswer()) {
            awaitingTunnel_ = false;
            client_.reading = true;
        }
        client_.framing = request_.framing();
    }

    // Nothing is filtered in a tunnel, so the CONNECT itself is not rated either.
    void startTunnel() {
        message_ = {MessageState::Relay};
        answers_.expect("CONNECT");
        forward(request_.head());
        awaitingTunnel_ = true;
        client_.reading = false;
    }

    void startRequest() {
        if (request_.isConnect()) return startTunnel();
        // A request that names no host is judged by where it is going.
        const std::string address = request_.host().empty() ? serverAddress_.str() : "";
        const std::string_view host = address.empty() ? request_.host() : std::string_view(address);
        const bool forDashboard = check_dashboard_url(host, request_.url());
        if (forDashboard) bvave_NoteDashboardVisit(pc_);

        message_ = decide(pc_, host, request_.url());
        const std::string_view head = request_.head();
        if (message_.state == MessageState::Relay) {
            answers_.expect(head.substr(0, head.find(' ')), request_.offersWebSocket());
        }
        if (forDashboard) rewrittenHead_ = withBoxIdentity(head, request_.url());
        forward(forDashboard ? std::string_view(rewrittenHead_) : head);
    }

    void forward(std::string_view bytes) {
        http_message_write(message_, server_, bytes);
        if (message_.state == MessageState::Relay) serverWasAsked_ = true;
    }

    // Answers to earlier requests may still be on their way, and a page must come behind them. The
    // server is told that the requests are over; the connection lasts until it has answered them.
    bool endRequests() {
        client_.reading = false;
        if (!serverWasAsked_) return false;
        bvConnEndOutput(server_);
        return answers_.owesAnswer();
    }

    const Patience& limits_;
    LanClient pc_;
    Ipv4 serverAddress_;
    RequestReader request_;
    ResponseReader answers_;
    std::string rewrittenHead_;
    http_message message_;
    enum class Owed { Nothing, Head, Body };
    Owed owed_ = Owed::Head;  // What the client owed at the last wait.
    ClientTime clientTime_;
    bool serverWasAsked_ = false;
    bool headSeen_ = false;
    bool tunnel_ = false;
    bool awaitingTunnel_ = false;  // The server has yet to answer a CONNECT.
    bvConnPool pool_;
    bvConn client_, server_;
};

}  // namespace

void proxy_http(Peer client, Peer server, Deadline firstHead, const Patience& limits) {
    http_session(client, server, firstHead, limits).run();
}

}  // namespace qm7
