// Questions before a step that cannot be undone, and the notice that the router is working.

function create(name, properties, ...children) {
    const element = Object.assign(document.createElement(name), properties);
    element.append(...children);
    return element;
}

function showDialog(properties, message, ...controls) {
    const dialog = create("dialog", {ariaLabel: message, ...properties}, create("p", {}, message));
    dialog.append(...controls);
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
    const dialog = showDialog({className: "question"}, text(key, ...values), answers);
}

// A notice that stays until it is closed.
function tell(key) {
    const close = create("button", {className: "primary", onclick: () => dialog.close()}, text("button.back"));
    const dialog = showDialog({className: "notice"}, text(key), create("div", {className: "actions"}, close));
}

// The notice that the router is at work on what `form` sent. Until the router's answer takes the
// page, no key closes it and the form takes nothing more: a second post would start while the
// restart that ends the first one is on its way, and be cut off by it.
function showWork(form, message, ...controls) {
    const dialog = showDialog({className: "busy", closedBy: "none"}, message, ...controls);
    // A browser that knows no closedBy lets Esc ask, and at a second Esc in a row some close the
    // dialog whatever its script says: it opens again, at once.
    dialog.oncancel = event => event.preventDefault();
    dialog.onclose = () => {
        dialog.classList.add("again");
        dialog.showModal();
    };
    form.inert = true;
    // The Back button may bring the page back as it was left.
    addEventListener("pagehide", () => endWork(form, dialog), {once: true});
    return dialog;
}

function endWork(form, dialog) {
    dialog.onclose = () => dialog.remove();
    dialog.close();
    form.inert = false;
}

function busy(key, form) {
    showWork(form, text(key), create("progress"));
}
