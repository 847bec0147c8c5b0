#include "webs/reference/markup.h"

namespace qm7::reference {

void writeDocumentHead(Request& request, const char* title) {
    request.print(
        "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">\n"
        "<title>%s</title>\n",
        title);
}

void writeSessionScript(Request& request) {
    request.write(
        "<script>\nfunction changeMs(a) { document.fn.ms.value = a; document.fn.submit(); }\n"
        "</script>\n");
}

void writeSessionForm(Request& request, const char* page) {
    request.print("<form name=fn action=\"%s\">", page);
    writeHidden(request, "ms", 0);
    request.write("</form>\n");
}

void writeAddress(Request& request, Ipv4 address) {
    request.writeRaw(address.str());
}

void writeHidden(Request& request, const char* name, unsigned value) {
    request.print("<input type=hidden name=%s value=%u>\n", name, value);
}

void writeCheckbox(Request& request, const std::string& name, bool checked,
                   const char* attributes) {
    request.print("<input type=checkbox name=%s value=1%s%s>", name.c_str(), attributes,
                  checked ? " checked" : "");
}

void writeOption(Request& request, unsigned value, bool selected, const char* label) {
    request.print("<option value=%u%s>%s</option>", value, selected ? " selected" : "", label);
}

void writeHeadings(Request& request, std::initializer_list<const char*> headings) {
    request.write("<tr>");
    for (const char* heading : headings) request.print("%s%s</td>", labelCell, heading);
    request.write("</tr>\n");
}

void openRow(Request& request, const char* label) {
    request.print("<tr>%s%s</td>%s", labelCell, label, valueCell);
}

void closeRow(Request& request) {
    request.write("</td></tr>\n");
}

void closeForm(Request& request) {
    request.write(
        "<tr><td colspan=2><input type=submit value=\"Apply\"> <input type=reset value=\"Reset\">"
        "</td></tr>\n</table>\n</form>\n");
}

void writeWizardButtons(Request& request) {
    request.write(
        "<input type=button value=\"&lt; Back\" onClick=\"history.back()\">\n"
        "<input type=submit name=submitBtn value=\"Save and Restart\">\n"
        "<input type=reset value=\"Reset\">\n"
        "<input type=button value=\"Cancel\" onClick=\"location.href='status.asp'\">\n");
}

}  // namespace qm7::reference
