// The wizard's window. Where the browser refused to open one, the wizard runs in the page's own.

const WIZARD_WINDOW = "Wizard";

function leaveWizard() {
    ask("common.leave_wizard", () => self.name === WIZARD_WINDOW ? close() : location.assign("h_wizard.html"));
}

function fitWizardWindow() {
    if (self.name !== WIZARD_WINDOW) return;
    new ResizeObserver(() => resizeBy(0, document.documentElement.offsetHeight - innerHeight)).observe(document.body);
}
