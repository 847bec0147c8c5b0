// The wizard's window. Where the browser refused to open one, the wizard runs in the page's own.

const WIZARD_WINDOW = "Wizard";

function leaveWizard() {
    const leave = () => self.name === WIZARD_WINDOW ? close() : location.assign("h_wizard.html");
    ask("common.leave_wizard", leave);
}

function fitWizardWindow() {
    if (self.name !== WIZARD_WINDOW) return;
    const fit = () => resizeBy(0, document.documentElement.offsetHeight - innerHeight);
    new ResizeObserver(fit).observe(document.body);
}
