#include "wardproxy/http_request.h"

#include <algorithm>

#include "base/strings.h"
#include "bvss/bvURLFilter.h"
#include "wardproxy/ht_mstring.h"
#include "wardproxy/ht_pre_parser.h"
#include "wardproxy/ht_tok.h"

namespace qm7 {
namespace {

// Servers differ over a bare line feed or carriage return: one ends the line there, another reads
// on, and a third refuses the request.
constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view schemeEnd = "://";

struct RequestLine {
    std::string_view method, target, version;
};

// A fragment is no part of a request, and servers differ over where the host before one ends.
bool isTargetChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte < 0x7F && c != '#';
}

// Exactly a method, a target and a version, with one blank between them. Servers that split the
// line at tabs or other blanks, or take a line without a version for HTTP/0.9, would find another
// request in anything else.
std::optional<RequestLine> parseRequestLine(std::string_view line) {
    const auto words = split(line, ' ');
    if (words.size() != 3) return std::nullopt;
    const RequestLine request{words[0], words[1], words[2]};
    const bool isPlain =
        !request.method.empty() && std::ranges::all_of(request.method, isTokenChar) &&
        !request.target.empty() && std::ranges::all_of(request.target, isTargetChar);
    return isPlain && isHttp1Version(request.version) ? std::optional(request) : std::nullopt;
}

// A path, "*" for OPTIONS, or an http URL whose host runs from the scheme to the path. In any
// other URL a server might find a user, a query or another scheme's meaning in what the proxy
// takes for the host, or take the Host header instead.
bool isPlainTarget(const RequestLine& request) {
    const std::string_view target = request.target;
    if (target.starts_with('/')) return true;
    if (target == "*") return request.method == "OPTIONS";
    const auto host = hostOfTarget(target);
    if (!host) return false;
    const std::string_view scheme = target.substr(0, target.find(schemeEnd));
    const size_t hostStart = scheme.size() + schemeEnd.size(), hostEnd = hostStart + host->size();
    return (equalsNoCase(scheme, "http") || equalsNoCase(scheme, "https")) &&
           host->data() == target.data() + hostStart &&
           (hostEnd == target.size() || target[hostEnd] == '/');
}

bool isLabelChar(char c) {
    return isLetter(c) || isDigit(c) || c == '-' || c == '_';
}

// What a name in the DNS can be: longer ones exist nowhere, and services that keep a name in a
// field of that size would see another.
constexpr size_t nameLimit = 253, labelLimit = 63;
// The longest text of an IPv6 address, "ffff:...:ffff:255.255.255.255".
constexpr size_t addressLimit = 45;
constexpr size_t portDigits = 5;
constexpr unsigned portLimit = 65535, httpPort = 80, httpsPort = 443;

// Labels with one dot between them, and at most one after the last.
bool isName(std::string_view name) {
    if (name.ends_with('.')) name.remove_suffix(1);
    return name.size() <= nameLimit &&
           std::ranges::all_of(split(name, '.'), [](std::string_view label) {
               return !label.empty() && label.size() <= labelLimit &&
                      std::ranges::all_of(label, isLabelChar);
           });
}

bool isAddressInBrackets(std::string_view name) {
    const std::string_view inside = name.substr(1, name.size() - 2);
    return !inside.empty() && inside.size() <= addressLimit &&
           std::ranges::all_of(inside,
                               [](char c) { return isHexDigit(c) || c == ':' || c == '.'; });
}

// Where the name of a host ends and its port begins; npos without a closing bracket.
size_t nameEnd(std::string_view host) {
    if (!host.starts_with('[')) return std::min(host.find(':'), host.size());
    const size_t bracket = host.find(']');
    return bracket == host.npos ? host.npos : bracket + 1;
}

// After a name: nothing, a colon alone, or a colon and a port number. A server that reads more
// digits than a port has may wrap them round to another.
bool isPort(std::string_view port) {
    if (port.empty() || port == ":") return true;
    const std::string_view digits = port.substr(1);
    return port.starts_with(':') && digits.size() <= portDigits &&
           std::ranges::all_of(digits, isDigit) && parseNumber<unsigned>(digits) <= portLimit;
}

// A name, or an address in brackets, then at most a colon and the digits of a port. Servers
// disagree over anything else: which colon of "a:1:2" starts the port, what a percent sign, a
// blank, a control byte or an empty label means, or a name longer than the DNS allows.
bool isHost(std::string_view host) {
    const size_t end = nameEnd(host);
    if (end == host.npos) return false;
    const std::string_view name = host.substr(0, end);
    return isPort(host.substr(end)) &&
           (host.starts_with('[') ? isAddressInBrackets(name) : isName(name));
}

// The port of a host that isHost accepts, or the scheme's own when it names none.
unsigned portOf(std::string_view host, unsigned schemePort) {
    const std::string_view port = host.substr(std::min(nameEnd(host) + 1, host.size()));
    return parseNumber<unsigned>(port).value_or(schemePort);
}

// Whether a URL's host and the Host header name one site, as servers compare them: the names
// without regard to case or a trailing dot, and a port left out for the scheme's own. A server
// that takes the URL's host and one that takes the Host header then serve the same site.
bool isSameHost(std::string_view target, std::string_view urlHost, std::string_view hostHeader) {
    const unsigned schemePort = equalsNoCase(target.substr(0, 5), "https") ? httpsPort : httpPort;
    return !hostHeader.empty() && canonicalHost(urlHost) == canonicalHost(hostHeader) &&
           portOf(urlHost, schemePort) == portOf(hostHeader, schemePort);
}

// Methods are compared case by case, as servers must. One that folds case would take "connect"
// for a tunnel, or "head" for a request whose answer has no body, where the proxy reads neither.
bool isCaseVariant(std::string_view method) {
    constexpr std::string_view foldedByServers[] = {"CONNECT", "HEAD"};
    return std::ranges::any_of(foldedByServers, [=](std::string_view name) {
        return method != name && equalsNoCase(method, name);
    });
}

bool isChunked(const ht_tokpara& coding) {
    return equalsNoCase(coding.token, "chunked");
}

constexpr std::string_view contentLengthName = "Content-Length",
                           transferEncodingName = "Transfer-Encoding";

// A server that reads a leading zero as the start of an octal number, or holds the length in 32
// bits, would find another end of the body than the proxy: the length goes on as the plain decimal
// number that the proxy read, and one that 32 bits cannot hold is refused.
void http_header_content_length_cb(http_header& header, std::optional<uint64_t> length) {
    if (!length || *length > largestCount) header.doubtful = true;
    header.contentLength = length;
    header.framingLine =
        concat(contentLengthName, ": ", std::to_string(length.value_or(0)), lineEnd);
}

void http_header_host_cb(http_header& header, std::string_view host) {
    header.host = host;
}

// Servers agree only on a value that is "chunked" and nothing else. One takes "chunked," or
// ", chunked" for chunked framing and another does not; one follows a coding before it, or a
// parameter, and another refuses it or reads the body by its length. One takes chunks only from
// "chunked" in small letters, so that is how the line goes on.
void http_header_transfer_encoding_cb(http_header& header, std::string_view value) {
    if (equalsNoCase(value, "chunked")) {
        header.chunked = true;
        header.framingLine = concat(transferEncodingName, ": chunked", lineEnd);
        return;
    }
    header.doubtful = true;
    std::vector<ht_tokpara> codings;
    if (ht_tokpara_list_parse(value, codings) && !std::ranges::all_of(codings, isChunked)) {
        header.unknownCoding = true;
    }
}

constexpr std::string_view upgradeName = "Upgrade", settingsName = "HTTP2-Settings",
                           connectionName = "Connection";

// A hop on the way drops the headers that Connection names, and would see another body or host.
void http_header_connection_cb(http_header& header,
                               const std::optional<std::vector<ht_tokpara>>& options) {
    constexpr std::string_view keptToTheEnd[] = {contentLengthName, transferEncodingName, "Host"};
    for (const ht_tokpara& option : options.value_or(std::vector<ht_tokpara>())) {
        for (std::string_view name : keptToTheEnd) {
            if (equalsNoCase(option.token, name)) header.doubtful = true;
        }
        if (equalsNoCase(option.token, upgradeName)) header.connectionUpgrade = true;
        if (equalsNoCase(option.token, settingsName)) header.connectionNamesSettings = true;
    }
}

void http_header_upgrade_cb(http_header& header, std::string_view protocols) {
    header.upgradeToWebSocket = ++header.upgradeLines == 1 && equalsNoCase(protocols, "websocket");
}

// A GET without a body that asks for WebSocket alone, as browsers ask (RFC 6455).
bool asksForWebSocket(const http_header& header, std::string_view method) {
    return method == "GET" && header.upgradeLines == 1 && header.upgradeToWebSocket &&
           header.connectionUpgrade && !header.chunked && header.contentLength.value_or(0) == 0;
}

bool offersToSwitch(const http_header& header) {
    return header.upgradeLines > 0 || header.connectionUpgrade || header.connectionNamesSettings ||
           header.http2Settings;
}

bool isSwitchOption(std::string_view option) {
    return equalsNoCase(option, upgradeName) || equalsNoCase(option, settingsName);
}

// A header line of a head that isFieldLine accepts, with its line end, without an offer to switch
// protocols: the Upgrade and HTTP2-Settings lines go, and so do the Connection options that name
// them. What is left is as it came, so that the proxy adds nothing; empty when nothing is left.
std::string withoutSwitchOffer(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == line.npos) return std::string(line);  // The end of the head.
    const std::string_view name = line.substr(0, colon);
    if (equalsNoCase(name, upgradeName) || equalsNoCase(name, settingsName)) return {};
    if (!equalsNoCase(name, connectionName)) return std::string(line);
    const std::string_view value = line.substr(colon + 1, line.size() - lineEnd.size() - colon - 1);
    std::vector<std::string> kept;
    for (const std::string_view option : split(value, ',')) {
        if (!trim(option).empty() && !isSwitchOption(trim(option))) kept.emplace_back(option);
    }
    return kept.empty() ? std::string()
                        : concat(line.substr(0, colon + 1), join(kept, ","), lineEnd);
}

// A server might find another end of such a body than the proxy does, and take the difference for
// a request that nobody has rated.
bool hasDoubtfulLength(const http_header& header, bool oldVersion) {
    return header.chunked && (header.contentLength || oldVersion);
}

}  // namespace

RequestReader::RequestReader() {
    // A body's framing is read from one line: servers differ over which of two they take, and
    // over a second that says the same.
    constexpr HookRules framing{.needsValue = true, .once = true};
    hooktab_reg(
        hooks_, contentLengthName, ht_pre_parser_ulong1,
        [this](auto length) { http_header_content_length_cb(header_, length); }, framing);
    hooktab_reg(hooks_, "Host", ht_pre_parser_p_char1,
                [this](std::string_view host) { http_header_host_cb(header_, host); },
                {.once = true});
    hooktab_reg(
        hooks_, transferEncodingName, ht_pre_parser_p_char1,
        [this](std::string_view value) { http_header_transfer_encoding_cb(header_, value); },
        framing);
    hooktab_reg(hooks_, connectionName, ht_pre_parser_tokpara_list,
                [this](const auto& options) { http_header_connection_cb(header_, options); });
    hooktab_reg(hooks_, upgradeName, ht_pre_parser_p_char1,
                [this](std::string_view protocols) { http_header_upgrade_cb(header_, protocols); });
    hooktab_reg(hooks_, settingsName, ht_pre_parser_p_char1,
                [this](std::string_view) { header_.http2Settings = true; });
    hooktab_reg(hooks_, "Expect", ht_pre_parser_p_char1, [this](std::string_view expectation) {
        header_.expectsContinue =
            header_.expectsContinue || equalsNoCase(trim(expectation), "100-continue");
    });
}

Framing RequestReader::framing() const {
    switch (state_) {
        case State::Body: return body_.framing();
        case State::Tunnel:
        case State::Invalid: return asItComes;
        default: return byLine;
    }
}

RequestPart RequestReader::take(std::string_view piece) {
    switch (state_) {
        case State::Body: return takeBody(piece);
        case State::Tunnel: return RequestPart::Tunnel;
        case State::Invalid: return RequestPart::Invalid;
        default: return takeLine(piece);
    }
}

RequestPart RequestReader::takeLine(std::string_view piece) {
    // No server sees an empty line before a request: it is not passed on.
    const bool isEmpty = piece == lineEnd || piece == "\n";
    if (state_ == State::Request && isEmpty) return RequestPart::Nothing;
    // Also a line longer than the buffer.
    if (!piece.ends_with(lineEnd)) return refuse();
    const std::string_view line = piece.substr(0, piece.size() - lineEnd.size());
    return state_ == State::Request ? takeRequestLine(piece, line) : takeHeaderLine(piece, line);
}

RequestPart RequestReader::takeRequestLine(std::string_view piece, std::string_view line) {
    header_ = {};
    const auto request = parseRequestLine(line);
    if (!request) return refuse();
    if (isCaseVariant(request->method)) return refuse();
    // A CONNECT names a host and its port alone, and a server reads nothing else in its target.
    connect_ = request->method == "CONNECT";
    webSocket_ = false;
    const std::string_view target = request->target;
    const size_t bracket = target.rfind(']'), colon = target.rfind(':');
    const bool hasPort = colon != target.npos && (bracket == target.npos || colon > bracket);
    const bool isAuthority = hasPort && isHost(target);
    if (connect_ ? !isAuthority : !isPlainTarget(*request)) return refuse();

    urlStart_ = static_cast<size_t>(request->target.data() - line.data());
    urlLength_ = request->target.size();
    oldVersion_ = request->version == "HTTP/1.0";
    http_buffer_rset(head_);
    if (!http_buffer_append(head_, piece)) return refuse();
    ht_parser_reset(parser_);
    return enter(State::Headers, RequestPart::Nothing);
}

// The line goes on as it came, unless it frames the body. That line may grow by a blank, so a head
// that no longer fits is refused as too long.
RequestPart RequestReader::takeHeaderLine(std::string_view piece, std::string_view line) {
    header_.framingLine.clear();
    const bool isEnd = ht_parse_line(parser_, line);
    if (parser_.sawDoubtfulLine || header_.doubtful) return refuse();
    const std::string_view goesOn = header_.framingLine.empty() ? piece : header_.framingLine;
    if (!http_buffer_append(head_, goesOn)) return refuse();
    return isEnd ? takeHeadEnd() : RequestPart::Nothing;
}

RequestPart RequestReader::takeHeadEnd() {
    if (hasDoubtfulLength(header_, oldVersion_)) return refuse();
    if (connect_) {
        // It has no body: one server would take what follows a length for the tunnel's, another
        // for a body.
        if (header_.chunked || header_.contentLength) return refuse();
        host_ = canonicalHost(head().substr(urlStart_, urlLength_));
        return enter(State::Request, RequestPart::Head);
    }
    // A server that takes the URL's host may still look at the Host header, and one that knows
    // better ignores it: both must name a host, and the same one.
    const std::string_view target = url();
    const auto targetHost = hostOfTarget(target);
    if ((targetHost && !isHost(*targetHost)) || (!header_.host.empty() && !isHost(header_.host)) ||
        (targetHost && !isSameHost(target, *targetHost, header_.host))) {
        return refuse();
    }
    host_ = canonicalHost(targetHost.value_or(header_.host));
    const std::string_view method = head().substr(0, head().find(' '));
    webSocket_ = asksForWebSocket(header_, method);
    if (!webSocket_ && offersToSwitch(header_)) dropSwitchOffer();
    if (header_.chunked) {
        body_.startChunked();
        return enter(State::Body, RequestPart::Head);
    }
    const uint64_t length = header_.contentLength.value_or(0);
    if (length == 0) return enter(State::Request, RequestPart::Head);
    body_.startLength(length);
    return enter(State::Body, RequestPart::Head);
}

// Its head has gone on already, so a body whose end is in doubt cannot be answered.
RequestPart RequestReader::takeBody(std::string_view piece) {
    switch (body_.take(piece)) {
        case MessageBody::Step::More: return RequestPart::Body;
        case MessageBody::Step::End: return enter(State::Request, RequestPart::Body);
        case MessageBody::Step::Broken: break;
    }
    return refuse();
}

// The request line stays as it is, and with it url(). The head only shrinks, so it fits.
void RequestReader::dropSwitchOffer() {
    const std::string whole(head());
    std::string_view rest = whole;
    http_buffer_rset(head_);
    for (size_t end; (end = rest.find(lineEnd)) != rest.npos;) {
        const std::string_view line = rest.substr(0, end + lineEnd.size());
        const bool isRequestLine = rest.data() == whole.data();
        (void)http_buffer_append(head_,
                                 isRequestLine ? std::string(line) : withoutSwitchOffer(line));
        rest.remove_prefix(line.size());
    }
}

void RequestReader::tunnel() {
    state_ = State::Tunnel;
}

RequestPart RequestReader::enter(State state, RequestPart part) {
    state_ = state;
    return part;
}

// A refused head can still be answered, since nothing of it has gone to the server.
RequestPart RequestReader::refuse() {
    const bool inHead = state_ == State::Request || state_ == State::Headers;
    if (!inHead) return enter(State::Invalid, RequestPart::Invalid);
    return enter(State::Invalid,
                 header_.unknownCoding ? RequestPart::Unsupported : RequestPart::Bad);
}

}  // namespace qm7
