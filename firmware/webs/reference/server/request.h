// One request to the reference server: its variables, and the answer that is being put together.
#pragma once

#include <string>
#include <string_view>

#include "webs/http/request.h"
#include "webs/http/status.h"

namespace qm7::reference {

using Status = HttpStatus;

class Request {
public:
    explicit Request(WebVar& connection) : wire(connection) {}

    // A variable of the query or the posted form; empty when it is absent.
    std::string_view text(std::string_view name) const;
    // The same as a loosely read number, 0 when it is absent; for a box that is on when not 0.
    int number(std::string_view name) const;
    // The same as a number that `bounds` hold, 0 when it is absent; nothing when it is no such
    // number, which the form refuses whole.
    std::optional<int> number(std::string_view name, NumberBounds bounds) const;

    // These append to the page. Outside text goes through writeEscaped.
    void write(const char* markup);
    void writeEscaped(std::string_view text);
    void writeRaw(std::string_view bytes);
    [[gnu::format(printf, 2, 3)]] void print(const char* pattern, ...);
    void writeHeader();
    void writeFooter();

    // The first answer holds: a redirect that follows a failure does nothing.
    void done(std::string_view contentType = "text/html");
    void redirect(std::string_view page);
    void fail(Status status, const char* message, std::string_view extraHeader = {});
    bool isAnswered() const { return wire.status != 0; }

    WebVar& wire;
    std::string page;
    bool spooled = false;  // The body is in spoolFile, and not among the variables.

private:
    void answer(Status status, std::string_view extraHeader, std::string_view contentType);
};

}  // namespace qm7::reference
