// What the wireless page and the wizard's wireless steps share.

const TEXT_KEY_LENGTHS = [5, 13];

CHECKS.passphrase = (value, input) =>
    !isUntouched(input) && !/^[ -~]{8,63}$/.test(value) && text("error.passphrase");

// The router sizes each key's input for the chosen length and notation. Only the key in use is required.
CHECKS.wepKey = (value, input) => {
    const inUse = input.name === `key${Number(fieldValue("wep_def_key") ?? 0) + 1}`;
    const length = input.maxLength;
    const isText = TEXT_KEY_LENGTHS.includes(length);
    const unset = !value || (!isText && !/[^0]/.test(value));
    if (unset ? !inUse : isUntouched(input)) return;
    if (isText) return (value.length !== length || /[^ -~]/.test(value)) && text("error.text_key", length);
    return (unset || value.length !== length || /\P{AHex}/u.test(value)) && text("error.hex_key", length);
};

function followAutomaticChannel() {
    const follow = () => { byId("channels").disabled = field("auto_channel").checked; };
    field("auto_channel").onchange = follow;
    nowAndOnCancel(follow);
}

// A change of one of `keyShape` has the router render the key inputs anew, without saving.
function startSecurity(...keyShape) {
    const form = field("apply").form;
    if (byId("passphrase").dataset.stored === "0") {
        for (const input of controlsOf(byId("passphrase"))) input.defaultValue = "";
    }
    for (const key of all("[name^=key]")) {
        Object.assign(key, {type: isUntouched(key) ? "password" : "text", autocomplete: "off"});
        key.addEventListener("input", () => { key.type = "text"; });
        key.dataset.check = "wepKey";
        guardPlaceholder(key);
    }
    if (!fieldValue("auth_type")) field("auth_type").defaultChecked = true;

    for (const name of keyShape) {
        // Left by Tab, the list hands the focus on to where the owner was going.
        onChoice(field(name), () => {
            remember("sessionStorage", "focus", document.activeElement.name || name);
            post(form, {apply: -1});
        });
    }
    field(recallOnce("focus"))?.focus();
    form.addEventListener("submit", () => setValues({apply: 1}));
}
