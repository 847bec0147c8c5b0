#include "webs/site/serve.h"

#include "base/strings.h"
#include "webs/http/response.h"
#include "webs/parental/bv_cgi.h"
#include "webs/site/auth.h"
#include "webs/site/forms.h"
#include "webs/site/resources.h"
#include "webs/template/render.h"
#include "webs/version.h"

namespace qm7 {
namespace {

// With VER_DATE, when every static file was last modified.
constexpr std::string_view releaseTime = "07:11:00";

void sendWhole(WebVar& request, std::string_view name, std::string_view body,
               std::string_view lastModified = {}) {
    send_headers(request, 200, "OK", {}, get_mime_type(name), body.size(), lastModified);
    send_response(request, request.method == Method::Head ? "" : body);
}

void sendStaticFile(WebVar& request, const HPFileEntry& file) {
    const std::string date = concat(VER_DATE, " ", releaseTime, " GMT");
    const std::string& cached = request.if_modified_since;
    if (contains(cached, VER_DATE) && contains(cached, releaseTime)) {
        send_headers(request, 304, "Not Modified", {}, get_mime_type(file.name), noLength, date);
        send_response(request);
    } else {
        sendWhole(request, file.name, file.data, date);
    }
}

void sendFile(WebVar& request, const HPFileEntry& file) {
    if (!file.vars.empty()) {
        sendWhole(request, file.name, HtmlProc(file.data, file.vars));
    } else if (request.kind == ResourceKind::Xml) {
        sendWhole(request, file.name, file.data);
    } else {
        sendStaticFile(request, file);
    }
}

}  // namespace

void handle_request(WebVar& request) {
    if (request.file.empty()) request.file = DefaultHtmlFile;
    if (contains(request.file, "signalstatus")) request.file = "wsignalnum.htm";
    do_file(request, request.file);
}

void do_file(WebVar& request, std::string_view name) {
    if (contains(name, parentalPathMark)) return bv_cgi(request, name);

    const ResourceKind kind = lookup_resource(request, name);
    if (kind == ResourceKind::None) return send_error(request, HttpError::NotFound);
    if (!auth_check(request)) return;

    if (kind == ResourceKind::Form) {
        do_cgi(request);
    } else if (kind == ResourceKind::Download) {
        sendWhole(request, name, request.download->fill());
    } else {
        sendFile(request, *request.page);
    }
}

}  // namespace qm7
