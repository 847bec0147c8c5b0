// Questions before a step that cannot be undone, and the notice that the router is working.

function create(name, properties, ...children) {
    const element = Object.assign(document.createElement(name), properties);
    element.append(...children);
    return element;
}

function showDialog(className, message, ...controls) {
    const dialog = create("dialog", {className, ariaLabel: message}, create("p", {}, message), ...controls);
    dialog.onclose = () => dialog.remove();
    document.body.append(dialog);
    dialog.showModal();
    return dialog;
}

// Cancel comes first and so has the focus: Enter pressed twice does no harm.
function ask(key, proceed, ...values) {
    const cancel = create("button", {onclick: () => dialog.close()}, text("button.cancel"));
    const agree = create("button", {className: "primary"}, text("button.continue"));
    agree.onclick = () => {
        dialog.close();
        proceed();
    };
    const answers = create("div", {className: "actions"}, cancel, agree);
    const dialog = showDialog("question", text(key, ...values), answers);
}

// A notice that stays until it is closed.
function tell(key) {
    const close = create("button", {className: "primary", onclick: () => dialog.close()}, text("button.back"));
    const dialog = showDialog("notice", text(key), create("div", {className: "actions"}, close));
}

function busy(key) {
    const dialog = showDialog("busy", text(key), create("progress"));
    // The Back button may bring the page back as it was left.
    addEventListener("pagehide", () => dialog.close());
}
