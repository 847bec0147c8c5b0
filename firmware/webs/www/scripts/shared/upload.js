// Sends a form's file with a bar of the bytes that have gone, then says that the router is at work
// on it, and shows the router's answer in the page's place, as after a plain post.

function sizeText(bytes) {
    const [unit, size] = bytes < 1e6 ? ["kilobyte", bytes / 1e3] : ["megabyte", bytes / 1e6];
    return size.toLocaleString(text("common.locale"), {style: "unit", unit, maximumFractionDigits: 1});
}

// A javascript: address whose result is a text replaces the document with it, and the answer's
// scripts start in a window of their own: after document.write they would meet this page's.
function showAnswer(page) {
    self.answer = page;
    location.replace("javascript:answer");
}

function sendFile(form) {
    const bar = create("progress", {value: 0});
    const amount = create("small");
    const dialog = showWork(form, text("common.sending"), bar, amount);
    const notice = dialog.querySelector("p");
    // Leaving the page would not stop the router, and nothing would then tell of its restart.
    const stay = event => event.preventDefault();
    addEventListener("beforeunload", stay);
    const request = new XMLHttpRequest();
    request.upload.onprogress = ({loaded, total}) => {
        Object.assign(bar, {max: total, value: loaded});
        amount.textContent = text("common.sent", sizeText(loaded), sizeText(total));
    };
    // All has gone: the router checks and writes it before it answers.
    request.upload.onload = () => {
        notice.textContent = dialog.ariaLabel = text(form.dataset.busy);
        bar.removeAttribute("value");
        amount.textContent = "";
    };
    request.onload = () => {
        removeEventListener("beforeunload", stay);
        showAnswer(request.responseText);
    };
    request.onerror = () => {
        removeEventListener("beforeunload", stay);
        endWork(form, dialog);
        tell("common.broke_off");
    };
    request.open("POST", form.action);
    request.send(new FormData(form));
}
