// The page's texts. The language's scripts have set TEXT and LANGUAGE.

const all = (selector, root = document) => [...root.querySelectorAll(selector)];
const byId = id => document.getElementById(id);

function text(key, ...values) {
    return TEXT[key].replace(/\{(\d)\}/g, (_, n) => values[n]);
}

// Notes for a later page. A browser may refuse storage; the pages then do without.
function remember(storage, name, value) {
    try { self[storage][name] = value; } catch {}
}

function recallOnce(name) {
    try {
        const value = sessionStorage[name];
        delete sessionStorage[name];
        return value;
    } catch {}
}

function translatePage() {
    document.documentElement.lang = text("common.locale");
    for (const element of all("[data-t]")) element.innerHTML = text(element.dataset.t);
    for (const element of all("[data-aria]")) element.setAttribute("aria-label", text(element.dataset.aria));
    document.title = `${document.querySelector("h1").textContent} · ${document.title}`;
}
