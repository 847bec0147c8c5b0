#include "webs/reference/server/request.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "base/encode.h"
#include "base/strings.h"
#include "webs/http/response.h"

namespace qm7::reference {

std::string_view Request::text(std::string_view name) const {
    return wire.postedText(name);
}

int Request::number(std::string_view name) const {
    return leadingNumber(wire.postedText(name));
}

std::optional<int> Request::number(std::string_view name, NumberBounds bounds) const {
    return wire.postedNumber(name, bounds);
}

void Request::write(const char* markup) {
    page += markup;
}

void Request::writeEscaped(std::string_view text) {
    page += htmlEscape(text);
}

void Request::writeRaw(std::string_view bytes) {
    page += bytes;
}

void Request::print(const char* pattern, ...) {
    va_list values, again;
    va_start(values, pattern);
    va_copy(again, values);
    const size_t start = page.size();
    const size_t size = std::max(std::vsnprintf(nullptr, 0, pattern, values), 0);
    page.resize(start + size);
    std::vsnprintf(page.data() + start, size + 1, pattern, again);
    va_end(again);
    va_end(values);
}

void Request::writeHeader() {
    write("<html>\n");
}

void Request::writeFooter() {
    write("</html>\n");
}

void Request::done(std::string_view contentType) {
    answer(Status::Ok, "Cache-Control: no-cache", contentType);
}

void Request::redirect(std::string_view target) {
    page.clear();
    answer(Status::Found, concat("Location: /", target), {});
}

void Request::fail(Status status, const char* message, std::string_view extraHeader) {
    page = format("<html><head><title>%s</title></head>\n<body><p>%s</p></body></html>\n",
                  reasonFor(status), message);
    answer(status, extraHeader, "text/html");
}

void Request::answer(Status status, std::string_view extraHeader, std::string_view contentType) {
    if (isAnswered()) return;
    send_headers(wire, static_cast<int>(status), reasonFor(status), extraHeader, contentType,
                 static_cast<int>(page.size()));
    send_response(wire, wire.method == Method::Head ? std::string_view() : page);
}

}  // namespace qm7::reference
