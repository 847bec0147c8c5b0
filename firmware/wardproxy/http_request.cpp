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
    const std::string_view version = request.version;
    const bool isVersion =
        version.size() == 8 && version.starts_with("HTTP/1.") && isDigit(version.back());
    const bool isPlain =
        !request.method.empty() && std::ranges::all_of(request.method, isTokenChar) &&
        !request.target.empty() && std::ranges::all_of(request.target, isTargetChar);
    return isPlain && isVersion ? std::optional(request) : std::nullopt;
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

// Labels with one dot between them, and at most one after the last.
bool isName(std::string_view name) {
    if (name.ends_with('.')) name.remove_suffix(1);
    return std::ranges::all_of(split(name, '.'), [](std::string_view label) {
        return !label.empty() && std::ranges::all_of(label, isLabelChar);
    });
}

bool isAddressInBrackets(std::string_view name) {
    const std::string_view inside = name.substr(1, name.size() - 2);
    return !inside.empty() && std::ranges::all_of(inside, [](char c) {
        return isHexDigit(c) || c == ':' || c == '.';
    });
}

// A name, or an address in brackets, then at most a colon and the digits of a port. Servers
// disagree over anything else: which colon of "a:1:2" starts the port, what a percent sign, a
// blank, a control byte or an empty label means.
bool isHost(std::string_view host) {
    const bool inBrackets = host.starts_with('[');
    const size_t nameEnd = inBrackets ? host.find(']') + 1 : std::min(host.find(':'), host.size());
    if (nameEnd == 0) return false;  // No closing bracket.
    const std::string_view port = host.substr(nameEnd);
    const bool isPort =
        port.empty() || (port.starts_with(':') && std::ranges::all_of(port.substr(1), isDigit));
    const std::string_view name = host.substr(0, nameEnd);
    return isPort && (inBrackets ? isAddressInBrackets(name) : isName(name));
}

bool isChunked(const ht_tokpara& coding) {
    return equalsNoCase(coding.token, "chunked");
}

void http_header_content_length_cb(http_header& header, std::optional<uint64_t> length) {
    if (!length || header.contentLength.value_or(*length) != *length) header.doubtful = true;
    header.contentLength = length;
}

void http_header_host_cb(http_header& header, std::string_view host) {
    header.host = host;
}

// Servers agree only on a "chunked" that comes last, once and without parameters.
void http_header_transfer_encoding_cb(http_header& header,
                                      const std::optional<std::vector<ht_tokpara>>& codings) {
    if (!codings) {
        header.doubtful = true;
        return;
    }
    const auto chunked = std::ranges::find_if(*codings, isChunked);
    const bool isLastAndPlain =
        chunked == codings->end() || (chunked + 1 == codings->end() && chunked->parameters.empty());
    if (!isLastAndPlain || header.chunked.value_or(false)) header.doubtful = true;
    header.chunked = chunked != codings->end();
}

// A hop on the way drops the headers that Connection names, and would see another body or host.
void http_header_connection_cb(http_header& header,
                               const std::optional<std::vector<ht_tokpara>>& options) {
    constexpr std::string_view keptToTheEnd[] = {"Content-Length", "Transfer-Encoding", "Host"};
    for (const ht_tokpara& option : options.value_or(std::vector<ht_tokpara>())) {
        for (std::string_view name : keptToTheEnd) {
            if (equalsNoCase(option.token, name)) header.doubtful = true;
        }
    }
}

// A server might find another end of such a body than the proxy does, and take the difference for
// a request that nobody has rated.
bool hasDoubtfulLength(const http_header& header, bool oldVersion) {
    return header.chunked && (!*header.chunked || header.contentLength || oldVersion);
}

}  // namespace

RequestReader::RequestReader() {
    constexpr HookRules needsValue{.needsValue = true};
    hooktab_reg(
        hooks_, "Content-Length", ht_pre_parser_ulong1,
        [this](auto length) { http_header_content_length_cb(header_, length); }, needsValue);
    hooktab_reg(hooks_, "Host", ht_pre_parser_p_char1,
                [this](std::string_view host) { http_header_host_cb(header_, host); },
                {.once = true});
    hooktab_reg(
        hooks_, "Transfer-Encoding", ht_pre_parser_tokpara_list,
        [this](const auto& codings) { http_header_transfer_encoding_cb(header_, codings); },
        needsValue);
    hooktab_reg(hooks_, "Connection", ht_pre_parser_tokpara_list,
                [this](const auto& options) { http_header_connection_cb(header_, options); });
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
    const auto request = parseRequestLine(line);
    if (!request) return refuse();
    // A CONNECT names a host and its port alone, and a server reads nothing else in its target.
    connect_ = equalsNoCase(request->method, "CONNECT");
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
    header_ = {};
    ht_parser_reset(parser_);
    return enter(State::Headers, RequestPart::Nothing);
}

RequestPart RequestReader::takeHeaderLine(std::string_view piece, std::string_view line) {
    if (!http_buffer_append(head_, piece)) return refuse();
    const bool isEnd = ht_parse_line(parser_, line);
    if (parser_.sawDoubtfulLine || header_.doubtful) return refuse();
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
    // better ignores it: both must name a host.
    const auto targetHost = hostOfTarget(head().substr(urlStart_, urlLength_));
    if ((targetHost && !isHost(*targetHost)) || (!header_.host.empty() && !isHost(header_.host))) {
        return refuse();
    }
    host_ = canonicalHost(targetHost.value_or(header_.host));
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
    return enter(State::Invalid, inHead ? RequestPart::Bad : RequestPart::Invalid);
}

}  // namespace qm7
