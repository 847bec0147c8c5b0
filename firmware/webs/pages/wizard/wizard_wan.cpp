#include "webs/pages/wizard/wizard_wan.h"

#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"
#include "webs/pages/setup/wired_wan.h"
#include "webs/pages/wireless_form.h"
#include "webs/pages/wizard/wizard.h"

namespace qm7 {
namespace {

std::string_view pageOf(int connType) {
    switch (connType) {
        case CONNTYPE_DHCPC: return "wizard4_a.htm";
        case CONNTYPE_STATIC: return "wizard4_b.htm";
        case CONNTYPE_PPPOE: return "wizard4_c.htm";
        case CONNTYPE_PPTP: return "wizard4_d.htm";
        case CONNTYPE_L2TP: return "wizard4_e.htm";
        default: return {};
    }
}

// No radio button is ticked for a type that the step does not offer.
std::string show_wan_type(const VarEntry&) {
    const bool unnumbered = wizardTmp.conn_type == CONNTYPE_UNNUMBERED_PPPOE;
    const int type = unnumbered ? uint8_t{CONNTYPE_PPPOE} : wizardTmp.conn_type;
    return pageOf(type).empty() ? "" : std::to_string(type);
}

constexpr VarEntry typeRows[] = {row::value("ConnType", show_wan_type),
                                 row::value("select_lang", select_wizard_lang)};

template <typename... Fields>
void takeFromWizard(Fields WebModel::*... fields) {
    ((cfg.*fields = wizardTmp.*fields), ...);
}

}  // namespace

constinit const VarTable wizard3_htm_vars = typeRows;

void wizard3_post(WebVar& request) {
    if (!beginWizardStep(request)) return;
    const auto type = request.postedNumber("ConnType", {0, INT32_MAX});
    if (!type || pageOf(*type).empty()) return;
    wizardTmp.conn_type = *type;
    SendReloadHtml(request, pageOf(*type));
}

void wizard4_post(WebVar& request) {
    if (!beginWizardStep(request)) return;
    AutoSave(request);
    SendReloadHtml(request, "wizard5.htm");
}

void save_wired_wan() {
    using M = WebModel;
    switch (wizardTmp.conn_type) {
        case CONNTYPE_DHCPC:
            takeFromWizard(&M::host, &M::use_mac, &M::clone_mac);
            temp_wan_mac = cfg.clone_mac;
            break;
        case CONNTYPE_STATIC:
            takeFromWizard(&M::wan_ip, &M::wan_mask, &M::wan_gw, &M::wan_dns1, &M::wan_dns2);
            break;
        case CONNTYPE_PPPOE:
            takeFromWizard(&M::pppoe_name, &M::pppoe_pass, &M::pppoe_service);
            break;
        case CONNTYPE_PPTP:
            takeFromWizard(&M::pptp_ip, &M::pptp_mask, &M::pptp_server, &M::pptp_name,
                           &M::pptp_pass);
            break;
        case CONNTYPE_L2TP:
            takeFromWizard(&M::l2tp_ip, &M::l2tp_mask, &M::l2tp_server, &M::l2tp_name,
                           &M::l2tp_pass);
            break;
        default: return;
    }
    takeFromWizard(&M::conn_type);
    stageWiredWan();
}

std::string show_wizard_wan_page(const VarEntry&) {
    return std::string(pageOf(wizardTmp.conn_type));
}

std::string show_wizard_key_hint(const VarEntry&) {
    return formatMessage(Msg::InputHexCharacters,
                         {2 * formOf(wizardTmp.wireless).wepKey(0).size()});
}

}  // namespace qm7
