#include "webs/reference/server/server.h"

#include <algorithm>
#include <cstdio>

#include "base/file.h"
#include "platform/clock.h"
#include "webs/http/httpd.h"
#include "webs/http/response.h"
#include "webs/model/live_settings.h"
#include "webs/reference/server/body.h"

namespace qm7::reference {
namespace {

struct Route {
    std::string_view prefix;
    UrlHandler* handler;
    Turn turn;
};

Fd listener;
std::vector<Route> routes;
std::span<const NamedForm> knownForms;
std::span<const NamedPageFunction> knownPageFunctions;

const NamedForm* formAt(std::string_view path) {
    if (!path.starts_with(formPrefix)) return nullptr;
    const auto form =
        std::ranges::find(knownForms, path.substr(formPrefix.size()), &NamedForm::name);
    return form == knownForms.end() ? nullptr : &*form;
}

bool answeredIn(Turn turn, Request& request) {
    return std::ranges::any_of(routes, [&](const Route& route) {
        return route.turn == turn && request.wire.path.starts_with(route.prefix) &&
               route.handler(request);
    });
}

}  // namespace

ServerSettings serverSettings;

std::string_view Arguments::operator[](size_t index) const {
    return index < given.size() ? given[index] : std::string_view();
}

bool openServer(uint16_t port, unsigned retries) {
    while (!(listener = openListener(port))) {
        if (retries-- == 0) return false;
        sleepFor(1s);
    }
    std::printf("[webs] %s (%s) listens on port %u\n", serverSettings.host.c_str(),
                serverSettings.address.str().c_str(), port);
    return true;
}

void defineUrlHandler(std::string_view prefix, UrlHandler* handler, Turn turn) {
    routes.push_back({prefix, handler, turn});
}

void defineForms(std::span<const NamedForm> forms) {
    knownForms = forms;
}

void definePageFunctions(std::span<const NamedPageFunction> functions) {
    knownPageFunctions = functions;
}

PageFunction* findPageFunction(std::string_view name) {
    const auto found = std::ranges::find(knownPageFunctions, name, &NamedPageFunction::name);
    return found == knownPageFunctions.end() ? nullptr : found->function;
}

bool formHandler(Request& request) {
    const NamedForm* form = formAt(request.wire.path);
    if (!form) {
        request.fail(Status::NotFound, "There is no such form");
    } else if (request.wire.method == Method::Head) {
        send_error(request.wire, HttpError::NotImplemented);
    } else {
        const PostScope post;
        form->handler(request);
    }
    return true;
}

void dispatch(WebVar& wire) {
    Request request(wire);
    if (answeredIn(Turn::First, request)) return;

    const NamedForm* form = formAt(wire.path);
    if (readVariables(request, form && form->takesSpooledBody) &&
        !answeredIn(Turn::Normal, request)) {
        answeredIn(Turn::Last, request);
    }
    if (request.spooled) removeFile(spoolFile);
}

int runServer(void (*onSignal)()) {
    return listener ? serveListener(std::move(listener), dispatch, onSignal) : -1;
}

}  // namespace qm7::reference
