// The server behind the reference interface. It passes each request along a chain of URL handlers,
// and knows forms and page functions by name. Connections and HTTP are those of webs/http.
#pragma once

#include <span>
#include <vector>

#include "base/address.h"
#include "webs/reference/server/request.h"

namespace qm7::reference {

struct ServerSettings {
    std::string webRoot;
    std::string defaultPage;  // For a path that names a folder.
    std::string host;
    Ipv4 address;
};
extern ServerSettings serverSettings;

// The arguments of a call in a template. One that was not given reads as empty.
struct Arguments {
    std::vector<std::string_view> given;

    std::string_view operator[](size_t index) const;
    std::string_view item() const { return (*this)[0]; }
};

// Whether it has answered the request, which then goes no further.
using UrlHandler = bool(Request& request);
using Form = void(Request& request);
// 0 on success. Whatever the result, the page goes on.
using PageFunction = int(Request& request, const Arguments& arguments);

// The `First` handlers run before the body is read, and see no variables.
enum class Turn { First, Normal, Last };

struct NamedForm {
    const char* name;
    Form* handler;
    bool takesSpooledBody = false;
};

struct NamedPageFunction {
    const char* name;
    PageFunction* function;
};

inline constexpr std::string_view formPrefix = "/goform/";

// Tries again `retries` times, a second apart.
[[nodiscard]] bool openServer(uint16_t port, unsigned retries);

// The prefix and the tables must outlive the server.
void defineUrlHandler(std::string_view prefix, UrlHandler* handler, Turn turn = Turn::Normal);
void defineForms(std::span<const NamedForm> forms);
void definePageFunctions(std::span<const NamedPageFunction> functions);

// Null for an unknown name.
PageFunction* findPageFunction(std::string_view name);

// Runs the form that is named behind formPrefix.
UrlHandler formHandler;

// Passes one request along the chain of handlers.
void dispatch(WebVar& wire);

// As httpd.
int runServer(void (*onSignal)());

}  // namespace qm7::reference
