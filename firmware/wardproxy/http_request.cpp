#include "wardproxy/http_request.h"

#include "base/strings.h"
#include "bvss/bvURLFilter.h"
#include "wardproxy/ht_mstring.h"
#include "wardproxy/ht_pre_parser.h"

namespace qm7 {
namespace {

std::string_view firstWord(std::string_view text) {
    return text.substr(0, text.find(' '));
}

void http_header_content_length_cb(http_header& header, std::optional<uint64_t> length) {
    if (!length || header.contentLength.value_or(*length) != *length) header.badLength = true;
    header.contentLength = length;
}

void http_header_host_cb(http_header& header, std::string_view host) {
    header.host = host;
}

void http_header_transfer_encoding_cb(http_header& header,
                                      const std::optional<std::vector<ht_tokpara>>& codings) {
    header.chunked = codings && equalsNoCase(codings->back().token, "chunked");
}

// A server might find another end of such a body than the proxy does, and take the difference for
// a request that nobody has rated.
bool hasDoubtfulLength(const http_header& header) {
    return header.badLength || (header.chunked && (!*header.chunked || header.contentLength));
}

}  // namespace

RequestReader::RequestReader() {
    constexpr HookRules mustBePlain{.mustBePlain = true};
    hooktab_reg(
        hooks_, "Content-Length", ht_pre_parser_ulong1,
        [this](auto length) { http_header_content_length_cb(header_, length); }, mustBePlain);
    hooktab_reg(hooks_, "Host", ht_pre_parser_p_char1,
                [this](std::string_view host) { http_header_host_cb(header_, host); },
                {.once = true});
    hooktab_reg(
        hooks_, "Transfer-Encoding", ht_pre_parser_tokpara_list,
        [this](const auto& codings) { http_header_transfer_encoding_cb(header_, codings); },
        mustBePlain);
}

Framing RequestReader::framing() const {
    switch (state_) {
        case State::Body:
        case State::ChunkData: return {ConnMode::Count, remaining_};
        case State::Tunnel:
        case State::Invalid: return asItComes;
        default: return byLine;
    }
}

RequestPart RequestReader::take(std::string_view piece) {
    switch (state_) {
        case State::Body: return takeCounted(piece.size(), State::Request);
        case State::ChunkData: return takeCounted(piece.size(), State::ChunkEnd);
        case State::Tunnel: return RequestPart::Tunnel;
        case State::Invalid: return RequestPart::Invalid;
        default: return takeLine(piece);
    }
}

RequestPart RequestReader::takeLine(std::string_view piece) {
    if (!piece.ends_with('\n')) return refuse();  // Longer than the buffer.
    const std::string_view line = piece.substr(0, piece.size() - (piece.ends_with("\r\n") ? 2 : 1));
    switch (state_) {
        case State::Request: return takeRequestLine(piece, line);
        case State::Headers: return takeHeaderLine(piece, line);
        case State::ChunkSize: return takeChunkSize(line);
        case State::ChunkEnd:
            return line.empty() ? enter(State::ChunkSize, RequestPart::Body) : refuse();
        default: return enter(line.empty() ? State::Request : State::Trailers, RequestPart::Body);
    }
}

RequestPart RequestReader::takeRequestLine(std::string_view piece, std::string_view line) {
    if (line.empty()) return RequestPart::Nothing;
    const std::string_view method = firstWord(line);
    if (equalsNoCase(method, "CONNECT")) return enter(State::Tunnel, RequestPart::Tunnel);

    const std::string_view rest = trimleft(line.substr(method.size()), " ");
    urlStart_ = line.size() - rest.size();
    urlLength_ = firstWord(rest).size();
    http_buffer_rset(head_);
    if (!http_buffer_append(head_, piece)) return refuse();
    header_ = {};
    ht_parser_reset(parser_);
    return enter(State::Headers, RequestPart::Nothing);
}

RequestPart RequestReader::takeHeaderLine(std::string_view piece, std::string_view line) {
    if (!http_buffer_append(head_, piece)) return refuse();
    if (!ht_parse_line(parser_, line)) return RequestPart::Nothing;

    if (parser_.sawDoubtfulLine || hasDoubtfulLength(header_)) return refuse();
    if (parser_.sawRepeat) return enter(State::Invalid, RequestPart::Bad);
    const std::string_view target = head().substr(urlStart_, urlLength_);
    host_ = canonicalHost(hostOfTarget(target).value_or(header_.host));
    if (header_.chunked) return enter(State::ChunkSize, RequestPart::Head);
    remaining_ = header_.contentLength.value_or(0);
    return enter(remaining_ > 0 ? State::Body : State::Request, RequestPart::Head);
}

std::optional<uint64_t> chunkSize(std::string_view line) {
    return parseNumber<uint64_t>(trimright(line.substr(0, line.find(';')), " \t"), 16);
}

RequestPart RequestReader::takeChunkSize(std::string_view line) {
    const auto size = chunkSize(line);
    if (!size) return refuse();
    remaining_ = *size;
    return enter(remaining_ > 0 ? State::ChunkData : State::Trailers, RequestPart::Body);
}

RequestPart RequestReader::takeCounted(size_t size, State next) {
    remaining_ -= size;
    return enter(remaining_ > 0 ? state_ : next, RequestPart::Body);
}

RequestPart RequestReader::enter(State state, RequestPart part) {
    state_ = state;
    return part;
}

}  // namespace qm7
