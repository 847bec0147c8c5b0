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

// The time that a peer may keep the proxy waiting: a client for a request head or body, a server
// for its answers. It runs down only while it is charged, and a body's bytes earn some of it back:
// a stall limit and a least rate in one.
class PeerTime {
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

// Where a connection stands is a pair: what the client owes the proxy, and what the server owes.
// The pair alone says which time limit holds, whether a page may follow and how the connection
// ends. The client's side moves in clientNowOwes alone, from the handler that sees why: the
// client's, or the server's where its answer decides (a tunnel, an upload answered early). The
// server's side is no state of the session's: the answer reader's queue of answers owed says it.
enum class ClientOwes {
    Head,     // A request head: the first, or one that it has begun.
    Body,     // The rest of a request's body.
    Nothing,  // Every request that it has begun is whole.
    // A CONNECT has gone: what the client sends behind it waits until the server has said whether
    // it opens a tunnel.
    HeldBehindConnect,
    Tunnel,       // Bytes both ways, unread.
    NothingMore,  // No more requests are read: the answers owed, then the page if there is one.
};

enum class ServerOwes {
    Nothing,   // Every whole request has its whole answer.
    Answers,   // Whole requests wait for answers that the server has not begun.
    UnderWay,  // An answer has begun and is not whole, or runs until the close.
};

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
        pool_.beforeWait = [this] {
            noticeHeadBegun();
            return setPatience();
        };
        clientTime_.renew(firstHead.left());
    }

    void run() {
        const LoopEnd end = connpool_loop(pool_);
        if (!endsInOrder(end)) return bvConnAbort(client_);
        // A reload or a stop ends the connection at once.
        if (end == LoopEnd::Interrupted) return;
        if (mayAnswerHere()) http_message_flush(message_, client_);
        bvConnLinger(client_, limits_.closing, limits_.underWay);
    }

private:
    ServerOwes serverOwes() const {
        if (answers_.midAnswer()) return ServerOwes::UnderWay;
        return answers_.owesWholeRequest() ? ServerOwes::Answers : ServerOwes::Nothing;
    }

    // The client must learn how the server's answer ended: an orderly end only where the last
    // answer ended by its framing, or ran until the server closed in order. Where the server
    // resets or closes halfway through, or the proxy gives up on an answer (at its limit, or at a
    // reload or a stop), the client is reset, and curl or a browser reports the failure instead
    // of taking what came for whole. A client that runs out of time for a head or a body between
    // answers is closed in order.
    bool endsInOrder(LoopEnd end) const {
        // A reset shows as a failed read, or as a failed send and then the end of the stream.
        if (client_.broken || server_.broken || end == LoopEnd::ReadFailed) return false;
        // Bytes after the last whole answer that end no line are no status line: an answer without
        // a head, which runs until the close.
        if (serverClosed_) return answers_.untilClose() || serverOwes() != ServerOwes::UnderWay;
        return serverOwes() == ServerOwes::Nothing;
    }

    // A page or a refusal has no length of its own and ends the connection. It may follow only
    // answers that ended by their length or their chunks: behind one that runs until the close,
    // or one cut short, a client would read it as part of that answer.
    bool mayAnswerHere() const {
        return clientOwes_ == ClientOwes::NothingMore && serverOwes() == ServerOwes::Nothing;
    }

    bool http_server_handler(std::string_view piece) {
        // The last bytes need not end a line. They last until the client has them.
        if (piece.empty()) {
            serverClosed_ = true;
            bvConnPass(client_, server_.buffered);
            return false;
        }
        const ServerOwes before = serverOwes();
        answers_.take(piece);
        // Nothing of that answer goes on, nor a page for a later request: the connection ends.
        if (answers_.switchedUnasked()) {
            message_ = {};
            return false;
        }
        server_.framing = answers_.framing();
        followTheServer(before);
        bvConnPass(client_, piece);
        // Once the client is done, the connection lasts only as long as its answers.
        return !client_.broken &&
               (clientOwes_ != ClientOwes::NothingMore || serverOwes() != ServerOwes::Nothing);
    }

    bool http_client_handler(std::string_view piece) {
        if (piece.empty()) return endRequests();
        const RequestPart part = request_.take(piece);
        client_.framing = request_.framing();
        switch (part) {
            // An empty line between requests is a head's first byte too: a client that sends no
            // more than those keeps a child no longer than one that begins a head.
            case RequestPart::Nothing:
                if (clientOwes_ == ClientOwes::Nothing) clientNowOwes(ClientOwes::Head);
                return true;
            case RequestPart::Invalid: return endRequests();
            case RequestPart::Bad: message_ = {MessageState::BadRequest}; return endRequests();
            case RequestPart::Unsupported:
                message_ = {MessageState::NotImplemented};
                return endRequests();
            case RequestPart::Tunnel: forward(piece); break;
            case RequestPart::Body:
                clientTime_.earn(std::chrono::nanoseconds(std::nano::den * piece.size() /
                                                          limits_.bodyBytesPerSecond));
                forward(request_.body());
                if (request_.requestComplete()) requestIsWhole(ClientOwes::Nothing);
                break;
            case RequestPart::Head: startRequest(); break;
        }
        // The proxy decides from the head alone: a client that waits for "100 Continue" before
        // its body gets the page at once, without it.
        const bool waitsForNoBody = request_.requestComplete() || request_.expectsContinue();
        return waitsForNoBody && message_.isAnsweredHere() ? endRequests() : true;
    }

    // The one move of the client's side: what it owes, whether it is read, and its clock. A head
    // or a body has its time afresh, and it runs only while the server owes nothing.
    void clientNowOwes(ClientOwes next) {
        clientOwes_ = next;
        client_.reading = next != ClientOwes::HeldBehindConnect && next != ClientOwes::NothingMore;
        renewClientTime();
    }

    void renewClientTime() {
        if (clientOwes_ == ClientOwes::Head) clientTime_.renew(limits_.requestHead);
        if (clientOwes_ == ClientOwes::Body) clientTime_.renew(limits_.bodyStalls);
    }

    // The first bytes of a head that end no line yet.
    void noticeHeadBegun() {
        if (clientOwes_ == ClientOwes::Nothing && !client_.buffered.empty()) {
            clientNowOwes(ClientOwes::Head);
        }
    }

    // The request's last byte has gone, or no more of it will: the server owes its answer, if it
    // was asked, and the client owes `next`.
    void requestIsWhole(ClientOwes next) {
        if (message_.state == MessageState::Relay) answers_.requestIsWhole();
        clientNowOwes(next);
    }

    // A client that owes a head must send it whole in time, however it spaces its bytes, and one
    // that sends a body may keep the proxy waiting only so long. Either is charged only while the
    // proxy waits on it alone: with nothing owed by the server, and everything for the server
    // sent, so that a server or a WAN that is slow to answer or to take the bytes does not count
    // against the client. A server that owes an answer is charged likewise only while the proxy
    // waits on it alone, with the client's bytes all taken, and only what the server sends renews
    // its time: what the client sends meanwhile, passed on or kept, says nothing of the server. A
    // kept-alive connection between answers has the short limit. False once a peer's time is up.
    bool setPatience() {
        const bool clientOwesBytes =
            clientOwes_ == ClientOwes::Head || clientOwes_ == ClientOwes::Body;
        const bool serverOwesAnswer = serverOwes() != ServerOwes::Nothing;
        clientTime_.charge(clientOwesBytes && !serverOwesAnswer && bvConnWantsInput(client_));

        // In a tunnel both peers speak as they like, and either keeps it open.
        const bool waitsOnServer = serverOwesAnswer && clientOwes_ != ClientOwes::Tunnel;
        if (!waitsOnServer ||
            std::exchange(heardFromServer_, server_.received) != server_.received) {
            serverTime_.renew(limits_.underWay);
        }
        serverTime_.charge(waitsOnServer && bvConnWantsInput(server_));

        pool_.deadline.reset();
        for (const PeerTime* time : {&clientTime_, &serverTime_}) {
            if (time->isCharged()) pool_.deadline = Deadline(time->left());
        }
        if (pool_.deadline && pool_.deadline->left().count() == 0) return false;
        const bool idle = clientOwes_ == ClientOwes::Nothing && !serverOwesAnswer;
        pool_.idleLimit = idle ? limits_.nextRequest : limits_.underWay;
        return true;
    }

    // What the server's answers mean for the client. Its clock starts once every answer owed is
    // whole; a head begun meanwhile gets its whole time from there.
    void followTheServer(ServerOwes before) {
        if (before != ServerOwes::Nothing && serverOwes() == ServerOwes::Nothing) {
            renewClientTime();
        }

        // The client's bytes after a CONNECT are a tunnel's only if the server agrees, and after an
        // answer that switches protocols: a server that refuses the CONNECT reads them as the next
        // request, and so must the proxy. Until the server has said, they wait.
        if (answers_.tunnelled() && clientOwes_ != ClientOwes::Tunnel &&
            clientOwes_ != ClientOwes::NothingMore) {
            request_.tunnel();
            clientNowOwes(ClientOwes::Tunnel);
        } else if (clientOwes_ == ClientOwes::HeldBehindConnect && !answers_.owesConnectAnswer()) {
            clientNowOwes(ClientOwes::Nothing);
        }
        client_.framing = request_.framing();

        // A server may answer a request before its body has come, as it refuses an upload. Once
        // that answer is whole, the rest of the body is for nobody: the connection ends, as after
        // a page.
        const bool answeredBeforeTheBody = clientOwes_ == ClientOwes::Body &&
                                           message_.state == MessageState::Relay &&
                                           !answers_.owesAnswer();
        if (answeredBeforeTheBody) endRequests();
        endCutRequest();
    }

    // Nothing is filtered in a tunnel, so the CONNECT itself is not rated either.
    void startTunnel() {
        message_ = {MessageState::Relay};
        answers_.expect("CONNECT");
        forward(request_.head());
        requestIsWhole(ClientOwes::HeldBehindConnect);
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
        if (request_.requestComplete()) {
            requestIsWhole(ClientOwes::Nothing);
        } else {
            clientNowOwes(ClientOwes::Body);
        }
    }

    void forward(std::string_view bytes) {
        http_message_write(message_, server_, bytes);
        if (message_.state == MessageState::Relay) serverWasAsked_ = true;
    }

    // No more requests are read. Answers to earlier ones may still be on their way, and a page
    // must come behind them: the connection lasts until they are whole. Meanwhile the server sees
    // nothing that reads as the client leaving, since a server may stop sending an answer when it
    // does (nginx does). Only a request that is cut short, whose body will never come whole, or a
    // tunnel that the client has ended, has its end passed on: the server answers or closes.
    bool endRequests() {
        const bool tunnelEnds = clientOwes_ == ClientOwes::Tunnel;
        cutRequest_ = clientOwes_ == ClientOwes::Body && message_.state == MessageState::Relay &&
                      answers_.owesAnswer();
        if (cutRequest_) {
            clientNowOwes(ClientOwes::NothingMore);
        } else {
            requestIsWhole(ClientOwes::NothingMore);
        }
        if (!serverWasAsked_) return false;
        if (tunnelEnds) bvConnEndOutput(server_);
        endCutRequest();
        return serverOwes() != ServerOwes::Nothing;
    }

    // A request cut short never reaches the server as whole: nothing more of it goes on, and the
    // server sees its stream end in the middle of the body, so that it answers the part that came
    // or closes. That end waits until every answer to the requests before is whole, as the server
    // could take it for the client leaving and cut them. Until then the cut request is owed no
    // answer, so a server that answers it early is heard out, and one that waits for its body
    // keeps nothing open.
    void endCutRequest() {
        if (!cutRequest_ || serverOwes() != ServerOwes::Nothing) return;
        cutRequest_ = false;
        bvConnEndOutput(server_);
        answers_.requestIsWhole();
    }

    const Patience& limits_;
    LanClient pc_;
    Ipv4 serverAddress_;
    RequestReader request_;
    ResponseReader answers_;
    std::string rewrittenHead_;
    http_message message_;
    ClientOwes clientOwes_ = ClientOwes::Head;
    PeerTime clientTime_, serverTime_;
    uint64_t heardFromServer_ = 0;  // What the server had sent at the last wait.
    bool serverWasAsked_ = false;
    bool cutRequest_ = false;    // A request that was cut short waits for its end to go on.
    bool serverClosed_ = false;  // The end of its stream came.
    bvConnPool pool_;
    bvConn client_, server_;
};

}  // namespace

void proxy_http(Peer client, Peer server, Deadline firstHead, const Patience& limits) {
    http_session(client, server, firstHead, limits).run();
}

}  // namespace qm7
