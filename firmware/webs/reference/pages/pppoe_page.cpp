// The PPPoE page, which is also a step of the wizard.
#include "base/strings.h"
#include "board/wan.h"
#include "webs/reference/pages/handlers.h"
#include "webs/reference/pages/pppoe_fields.h"

namespace qm7::reference {
namespace {

constexpr Option pppoeTypes[] = {{CONNTYPE_PPPOE, "PPPoE"},
                                 {CONNTYPE_UNNUMBERED_PPPOE, "Unnumbered PPPoE"},
                                 {CONNTYPE_MULTIPLE_PPPOE, "Multiple PPPoE"}};
constexpr Option lanTypes[] = {{0, "NAPT"}, {unnumberedLan, "Unnumbered"}};

constexpr char pageScript[] = R"(function disconnect_alert() {
    if (confirm("If configuration have been changed, the PPPoE seesion will disconnect automatic.\n\nClick OK to continue or Cancel to abort"))
        document.formname.submit();
}
function changePppoeType(a) { document.formpppoe.pppoeType.value = a; document.formpppoe.submit(); }
function changeSessionID(b) { document.formname.sessionID.value = b; }
)";

// In these two, "#" is the session and "@" what its messages start with.
constexpr char sessionScript[] = R"(function clickAutoReconnect#() {
    var f = document.formname;
    if (f.autoReconnect#.checked && f.silentTimeout#.value != 0 && !f.demand#.checked) {
        alert("@If you want to turn auto reconnect on, you have to set silent timeout to zero second.");
        f.autoReconnect#.checked = false;
    }
    if (!f.autoReconnect#.checked) f.demand#.checked = false;
}
function clickDialOnDemand#() {
    var f = document.formname;
    if (f.demand#.checked) f.autoReconnect#.checked = true;
    else clickAutoReconnect#();
}
function changeSilentTimeout#() {
    var f = document.formname;
    if (f.silentTimeout#.value != 0 && f.autoReconnect#.checked && !f.demand#.checked) {
        alert("@Silent timeout can\'t run with auto reconnect on.");
        f.autoReconnect#.checked = false;
    }
}
)";

constexpr char lanTypeScript[] = R"(function lanTypeChange#() {
    var f = document.formname, napt = f.lanType#.value == 0;
    f.unnumberedIpMask#.disabled = napt;
    for (var m = 1; m <= 4; m++) {
        f["unnumberedIpAddr#" + m].disabled = napt;
        if (!f.lanType#.disabled) f["destnet#" + m].disabled = f["destnettype#" + m].disabled = !napt;
    }
}
)";

void writeHead(Request& request, uint32_t type) {
    writeDocumentHead(request, "PPPoE Configuration");
    if (std::ranges::count(pRomeCfgParam->pppoeCfgParam, DIALSTATE_CONNECTING,
                           &PppoeCfgParam::dialState) > 0) {
        request.write("<META HTTP-EQUIV=Refresh CONTENT=\"2; URL=pppoe.asp\">\n");
    }
    request.print("<script>\n%s", pageScript);
    const bool multiple = type == CONNTYPE_MULTIPLE_PPPOE;
    const std::string script = replaceAll(concat(sessionScript, multiple ? lanTypeScript : ""), "@",
                                          multiple ? "Multiple PPPoE #: " : "");
    for (unsigned session = 0; session < sessionsOfType(type); ++session) {
        request.writeRaw(replaceAll(script, "#", std::to_string(session)));
    }
    request.write("</script>\n</head>\n<body>\n");
}

const char* formFor(int wizard) {
    if (wizard == CONNTYPE_PPPOE) return "asp_setPppoeWizard";
    return wizard == CONNTYPE_UNNUMBERED_PPPOE ? "asp_setUnnumberedWizard" : "asp_setPppoe";
}

void writeTypeChoice(Request& request, uint32_t type) {
    writeHidden(request, "sessionID", 0);
    request.write("PPPoE Type: <select name=pppoeType onChange=\"changePppoeType(this.value)\">");
    for (const auto& [value, label] : pppoeTypes) writeOption(request, value, value == type, label);
    request.write("</select>\n");
    if (type == CONNTYPE_MULTIPLE_PPPOE) {
        request.write("Default: <select name=default_session>");
        for (unsigned session = 0; session < wanSessions; ++session) {
            if (pppoeRow(session).enable != 1) continue;
            writeOption(request, session, pppoeRow(session).defaultSession == 1,
                        format("PPPoE %u", session).c_str());
        }
        request.write("</select>\n");
    }
    request.write("<hr>\n");
}

// One row for each field.
void writeRows(Request& request, std::initializer_list<const char*> labels, const Fields& fields,
               std::string_view suffix, const char* attributes = "") {
    for (auto field = fields.begin(); const char* label : labels) {
        openRow(request, label);
        writeInput(request, *field++, suffix, attributes);
        closeRow(request);
    }
}

void writeMultipleRows(Request& request, PppoeCfgParam& session, const std::string& suffix) {
    const bool isDefault = session.defaultSession == 1;
    const char* locked = disabledIf(isDefault);
    writeRows(request, {"LAN Type"}, {field::choice("lanType", session.lanType, lanTypes)}, suffix,
              format("%s onChange=\"lanTypeChange%s()\"", locked, suffix.c_str()).c_str());
    writeRows(request, {"Unnumbered IP Address", "Unnumbered Network Mask"}, blockFields(session),
              suffix);
    for (size_t rule = 0; rule < session.destnet.size(); ++rule) {
        openRow(request, format("Destination Network %zu", rule + 1).c_str());
        for (const Field& field : destinationFields(session, rule)) {
            writeInput(request, field, suffix + std::to_string(rule + 1), locked);
        }
        closeRow(request);
    }
    openRow(request, "Default / Enable");
    request.print("<input type=checkbox disabled %s><script>lanTypeChange%s();</script> / ",
                  checkedIf(isDefault), suffix.c_str());
    writeInput(request, field::box("enable", session.enable), suffix);
    closeRow(request);
}

void writeDialRows(Request& request, unsigned index, const std::string& suffix) {
    const Fields fields = dialFields(pppoeRow(index));
    const auto write = [&](const Field& field, const char* event) {
        writeInput(request, field, suffix, format(" %s%u()\"", event, index).c_str());
    };
    openRow(request, "Dial-On-Demand / Silent Timeout");
    write(fields[0], "onClick=\"clickDialOnDemand");
    request.write(" / ");
    write(fields[1], "onChange=\"changeSilentTimeout");
    request.write(" seconds");
    closeRow(request);
    openRow(request, "Auto Reconnect / Dial Status");
    write(fields[2], "onClick=\"clickAutoReconnect");
    request.print(" / %s", getDialStateString(index));
    closeRow(request);
}

void writeDialButtons(Request& request, uint32_t type, unsigned session) {
    const bool inForce = type == wanType() && isPppoeType(type) && configChanged == 0;
    const bool idle = pppoeRow(session).dialState == DIALSTATE_DISCONNECTED;
    const auto button = [&](const char* label, bool enabled) {
        request.print(
            "<input type=submit name=submit2 value=\"%s\"%s onClick=\"changeSessionID(%u)\">\n",
            label, disabledIf(!enabled), session);
    };
    openRow(request, "Dial / Hang up");
    button("Dial", inForce && idle);
    button("Hang up", inForce);
    closeRow(request);
}

void writeSession(Request& request, uint32_t type, unsigned index, bool inWizard) {
    PppoeCfgParam& session = pppoeRow(index);
    const std::string suffix = std::to_string(index);
    const bool multiple = type == CONNTYPE_MULTIPLE_PPPOE;
    const bool unnumbered = type == CONNTYPE_UNNUMBERED_PPPOE;
    if (multiple) {
        request.print("<h3>Multiple PPPoE %u Configuration</h3>\n<table>\n", index);
    } else {
        request.print("<h3>%sPPPoE Configuration</h3>\n<table>\n", unnumbered ? "Unnumbered " : "");
    }

    writeRows(request, {"Login ID", "Password", "Service Name", "AC Name", "MTU"},
              accountFields(session), suffix);
    if (multiple) writeMultipleRows(request, session, suffix);
    if (unnumbered) {
        writeRows(request, {"IP Address", "Network Mask"}, blockFields(session), {});
        writeRows(request, {"NAPT for LAN hosts"},
                  {field::box("unnumberedNapt", session.unnumberedNapt)}, {});
    }
    writeDialRows(request, index, suffix);
    openRow(request, "Performance");
    request.print("%s routing %s", session.defaultSession ? "Wirespeed" : "Software",
                  unnumbered && !session.unnumberedNapt ? "" : "and NAPT");
    closeRow(request);
    if (!inWizard) writeDialButtons(request, type, index);
    request.write("</table>\n");
}

}  // namespace

int asp_pppoe(Request& request, const Arguments&) {
    const uint32_t asked = request.number("pppoeType");
    const uint32_t type = asked != 0 ? asked : static_cast<uint32_t>(wanType());
    const int wizard = request.number("wizard");

    writeHead(request, type);
    if (wizard == 0) {
        request.write("<form name=formpppoe action=\"pppoe.asp\">");
        writeHidden(request, "pppoeType", type);
        request.write("</form>\n");
    }
    // Posted, so that the passwords stay out of the address bar and the history.
    request.print("<form name=formname method=post action=\"/goform/%s\">\n", formFor(wizard));
    if (wizard == 0) writeTypeChoice(request, type);
    for (unsigned session = 0; session < sessionsOfType(type); ++session) {
        writeSession(request, type, session, wizard != 0);
    }
    if (wizard != 0) {
        writeWizardButtons(request);
    } else {
        request.write(
            "<input type=button value=\"Save All Configuration\" onClick=\"disconnect_alert()\">\n"
            "<input type=submit name=submit2 value=\"Refresh\">\n<input type=reset "
            "value=\"Reset\">\n");
    }
    request.write("</form>\n</body>\n</html>\n");
    return 0;
}

int asp_flashGetPppoeParam(Request& request, const Arguments& arguments) {
    PppoeCfgParam& session = pppoeRow(0);
    const std::string_view item = arguments.item();
    showItem(request, item, dialFields(session));
    showItem(
        request, item,
        {field::text("username", session.username), field::password("password", session.password),
         field::octets("unnumberedIpAddr", session.unnumberedIpAddr),
         field::octets("unnumberedIpMask", session.unnumberedIpMask)});
    if (const auto link = indexAfter("dialState", item, 0, wanSessions - 1)) {
        request.write(getDialStateString(*link));
    }
    return 0;
}

}  // namespace qm7::reference
