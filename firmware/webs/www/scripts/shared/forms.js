// What every form does: labels its controls, hides what does not apply, checks, asks, and posts.

const field = name => document.querySelector(`main [name=${name}]`);
const controlsOf = root => all("input:not([type=hidden]), select", root);

// The value that a control or radio group would post.
function fieldValue(name) {
    const isPosted = input => input.checked || !/radio|checkbox/.test(input.type);
    return all(`main [name=${name}]`).find(isPosted)?.value;
}

function setValues(values) {
    for (const [name, value] of Object.entries(values)) {
        for (const input of all(`main [name=${name}]`)) {
            if (input.type === "radio") input.checked = input.value === String(value);
            else input.value = value;
        }
    }
    showWhatApplies();
}

function setMac(address) {
    const octets = address.match(/\p{AHex}{2}/gu) ?? [];
    macBoxes().forEach((box, n) => { box.value = octets[n] ?? ""; });
}

function showWhatApplies() {
    for (const group of all("[data-when]")) {
        const [name, values] = group.dataset.when.split("=");
        group.hidden = group.disabled = !values.split(",").includes(fieldValue(name));
    }
}

// Runs `prepare` now, and again whenever Cancel has put the form's values back.
function nowAndOnCancel(prepare) {
    prepare();
    addEventListener("reset", () => setTimeout(prepare));
}

function tieLabel(row, number) {
    const label = row.firstChild;
    const controls = controlsOf(row);
    const hint = row.querySelector("small");
    label.id = `label${number}`;
    if (hint) hint.id = `hint${number}`;
    if (controls.length > 1) {
        row.setAttribute("role", "group");
        row.setAttribute("aria-labelledby", label.id);
    }
    const unlabelled = controls.filter(control => !control.closest("label"));
    for (const control of unlabelled) control.setAttribute("aria-labelledby", label.id);
    for (const control of controls) control.setAttribute("aria-describedby", `error${number} hint${number}`);
    if (unlabelled.length) label.htmlFor = unlabelled[0].id ||= `control${number}`;
    const complaint = create("small", {className: "error", id: `error${number}`, hidden: true});
    row.querySelector(".controls").after(complaint);
}

function showProblem(row, culprit, problem) {
    for (const control of controlsOf(row)) control.ariaInvalid = control === culprit ? "true" : null;
    Object.assign(row.querySelector(".error"), {textContent: problem ?? "", hidden: !problem});
}

// Returns the first control of the row that has a problem.
function checkRow(row) {
    const culprit = controlsOf(row).find(problemOf);
    showProblem(row, culprit, culprit && problemOf(culprit));
    return culprit;
}

function clearProblems() {
    for (const row of all(".field")) showProblem(row);
}

// Posts without checks: for a deletion, a page turn or a change of language.
function post(form, values = {}) {
    for (const [name, value] of Object.entries(values)) form.elements[name].value = value;
    busy("common.working", form);
    form.submit();
}

function guardForm(form) {
    let confirmed = false;
    form.noValidate = true;
    form.addEventListener("submit", event => {
        if (form.inert) return event.preventDefault();
        const culprit = all(".field", form).map(checkRow).find(Boolean);
        const question = event.submitter?.dataset.confirm ?? form.dataset.confirm;
        if (culprit) {
            event.preventDefault();
            culprit.focus();
        } else if (question && !confirmed) {
            event.preventDefault();
            ask(question, () => {
                confirmed = true;
                form.requestSubmit(event.submitter);
                confirmed = false;
            });
        } else if (form.enctype === "multipart/form-data") {
            event.preventDefault();
            sendFile(form);
        } else {
            busy(form.dataset.busy ?? "common.working", form);
        }
    });
}

// Acts on a choice in a list once it is made: by a click, by Enter, or on leaving the list. Arrow
// and letter keys only move through it, though Chromium reports a change at each step; Enter on a
// list that has moved nowhere opens it, as usual. Once its form is sent, nothing is chosen again.
function onChoice(list, act) {
    let chosen = list.value;
    let moving = false;
    const choose = () => {
        if (list.value === chosen || list.form.inert) return;
        act();
        chosen = list.value;
    };
    list.addEventListener("keydown", event => {
        moving = /^(Arrow|Page|Home$|End$)|^[^ ]$/u.test(event.key) && !event.altKey;
        // The change that a key makes comes before the next task.
        setTimeout(() => { moving = false; });
        if (event.key === "Enter" && list.value !== chosen) {
            event.preventDefault();
            choose();
        }
    });
    list.addEventListener("change", () => moving || choose());
    list.addEventListener("blur", () => setTimeout(choose));
}

// Typing into a placeholder replaces it: a part of it must never be stored as the secret.
function guardPlaceholder(input) {
    input.addEventListener("beforeinput", () => isUntouched(input) && input.select());
}

// A whole MAC address can be pasted into any of its boxes, or typed on from one into the next.
function chainMacBox(box, number, boxes) {
    const next = boxes[number + 1];
    box.onbeforeinput = event => {
        const isSeparator = /^[:-]$/.test(event.data);
        const isFull = box.value.length === 2 && box.selectionStart === 2;
        if (!next || !event.data || !(isSeparator || isFull)) return;
        event.preventDefault();
        next.value = isSeparator ? "" : event.data;
        next.focus();
    };
    box.onpaste = event => {
        const pasted = event.clipboardData.getData("text").trim();
        if (pasted.length <= 2) return;
        event.preventDefault();
        setMac(pasted);
    };
}

function startForms() {
    all(".field").forEach(tieLabel);
    all("main form").forEach(guardForm);
    all("[type=password]").forEach(guardPlaceholder);
    macBoxes().forEach(chainMacBox);
    addEventListener("change", showWhatApplies);
    // A complaint goes as soon as its cause does.
    addEventListener("input", () => all(".field:has([aria-invalid])").forEach(checkRow));
    nowAndOnCancel(() => {
        clearProblems();
        showWhatApplies();
    });
}
