// The virtual-server page.
#include "board/virtual_servers.h"

#include "board/staged.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

constexpr Option protocols[] = {{PROTOCOL_TCP, "TCP"}, {PROTOCOL_UDP, "UDP"}};

// Keeps the last server port in step with the WAN range, and turns a backward range round.
constexpr char rangeScript[] = R"(<script>
function changeRange(op) {
    var f = document.spform;
    for (var i = 1; i <= %zu; i++) {
        var wps = parseInt(f["wps" + i].value, 10), wpf = parseInt(f["wpf" + i].value, 10);
        var sp = parseInt(f["sp" + i].value, 10);
        if (op == 3 && wps > wpf) {
            f["wps" + i].value = wpf;
            f["wpf" + i].value = wps;
            f["spf" + i].value = wps - wpf + sp;
        } else {
            f["spf" + i].value = wpf - wps + sp;
        }
    }
}
</script>
)";

enum Column { wanStart, wanFinish, server, serverStart, protocol, enable };

Fields serverFields(ServerpCfgParam& row) {
    return {field::number("wps", row.wanPortStart),
            field::number("wpf", row.wanPortFinish),
            field::octets("sip", row.ip),
            field::number("sp", row.portStart),
            field::choice("proto", row.protocol, protocols),
            field::box("e", row.enable)};
}

void writeServer(Request& request, ServerpCfgParam& row, const std::string& suffix) {
    const Fields fields = serverFields(row);
    request.print("<tr>%s", valueCell);
    writeInput(request, fields[wanStart], suffix, " onKeyUp=\"changeRange(1)\"");
    request.write("-");
    writeInput(request, fields[wanFinish], suffix, " onKeyUp=\"changeRange(2)\"");
    request.write("==></td>");
    writeInputCells(request, {fields[server]}, suffix);
    request.write(valueCell);
    writeInput(request, fields[serverStart], suffix, " onKeyUp=\"changeRange(3)\"");
    request.print("-<input type=text name=spf%s size=5 disabled value=%d></td>", suffix.c_str(),
                  row.wanPortFinish - row.wanPortStart + row.portStart);
    writeInputCells(request, {fields[protocol], fields[enable]}, suffix);
    request.write("</tr>\n");
}

}  // namespace

int asp_serverPort(Request& request, const Arguments&) {
    if (pRomeCfgParam->natCfgParam.hwaccel == 0) {
        request.write(
            "<b><font color=red>This function must run in \"Hardware Acceleration\" mode, <BR>"
            "please turn it on, and try again...</font></b>");
        return 0;
    }
    writeDocumentHead(request, "Server Port Configuration");
    writeSessionScript(request);
    request.print(rangeScript, pRomeCfgParam->serverpCfgParam[0].size());
    request.write("</head>\n<body>\n<h3>Virtual Server</h3>\n");
    const unsigned session = asp_multiSession(request, "ms");
    writeSessionForm(request, "serverp.asp");

    request.write(
        "<form name=spform method=get action=\"/goform/asp_setServerPort\" "
        "onSubmit=\"changeRange(3)\">\n");
    writeHidden(request, "ms", session);
    request.write("<table>\n");
    writeHeadings(request, {"WAN Port Range", "Server IP Address", "Server Port Range", "Protocol",
                            "Enable"});
    for (unsigned number = 1; ServerpCfgParam & row : pRomeCfgParam->serverpCfgParam[session]) {
        writeServer(request, row, std::to_string(number++));
    }
    closeForm(request);
    request.write(
        "Virtual servers using single port number is accelerated by hardware at wirespeed.\n"
        "</body>\n</html>\n");
    return 0;
}

void asp_setServerPort(Request& request) {
    const unsigned session = postedSession(request);
    const auto suffixOf = [](unsigned index) { return std::to_string(index + 1); };
    if (!rowsFit(request, pRomeCfgParam->serverpCfgParam[session], serverFields, suffixOf)) {
        return refuseValue(request);
    }
    ramServerpCfgParam = pRomeCfgParam->serverpCfgParam;
    for (unsigned number = 1; ServerpCfgParam & row : pRomeCfgParam->serverpCfgParam[session]) {
        (void)storeFields(request, serverFields(row), std::to_string(number++));
    }
    serverp_tableDriverAccess(session);
    // What is in force now are the posted rows, which a failed save must take out.
    saveAndRedirect(request, TabId::Serverp, "serverp.asp", session,
                    [session, posted = pRomeCfgParam->serverpCfgParam] {
                        ramServerpCfgParam = posted;
                        reinstallVirtualServers(session);
                        ramServerpCfgParam = pRomeCfgParam->serverpCfgParam;
                    });
}

}  // namespace qm7::reference
