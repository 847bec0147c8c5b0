// Tables of the router's rows, and the editing and deleting of those rows.

// The page's list: see manageList.
let list;

function decodeText(html) {
    return create("textarea", {innerHTML: html}).value.replaceAll("\xa0", " ");
}

// Names the items of one of the router's comma-separated script rows.
function parseRow(row, names) {
    const items = row.split(",").map(decodeText);
    return Object.fromEntries(names.split(" ").map((name, n) => [name, items[n]]));
}

// The router's rows end in two small icons: make them buttons that say what they do. Each icon
// carries the name of the row's entry, which goes with the row's number to the router.
function dressRowTools(cell) {
    const buttons = all("a", cell).map(link => {
        const call = link.getAttribute("href");
        const numbers = call.match(/\d+/g).map(Number);
        const entry = link.dataset.entry ?? "";
        const [act, label, className] = call.includes("edit_row")
            ? [(shown, stored = shown) => edit_row(shown, stored, entry), text("button.edit"), ""]
            : [stored => del_row(stored, entry), text("button.delete"), "danger"];
        return create("button", {type: "button", className, onclick: () => act(...numbers)}, label);
    });
    cell.className = "tools";
    cell.replaceChildren(...buttons);
}

function dressCell(cell, heading) {
    const tick = cell.querySelector("input");
    if (cell.querySelector("a")) return dressRowTools(cell);
    if (tick) {
        cell.textContent = tick.checked ? text("common.yes") : text("common.no");
        cell.parentNode.className = tick.checked ? "on" : "off";
    }
    if (heading.dataset.format) applyFormat(cell, heading.dataset.format);
    if (heading.parentNode.cells.length > 1) cell.dataset.label = heading.textContent;
}

function dressTable(table) {
    const headings = table.tHead.rows[0].cells;
    const rows = [...table.tBodies[0].rows];
    for (const row of rows) [...row.cells].forEach((cell, n) => dressCell(cell, headings[n]));
    if (!rows.length) {
        table.hidden = true;
        table.nextSibling.hidden = false;
    }
}

function markEditing(row) {
    for (const other of list.rows) other.classList.toggle("editing", other === row);
    byId("editor").firstChild.textContent = row ? text("common.edit_entry") : list.addTitle;
    clearProblems();
}

// `shown` is the row's place in the table; `stored` its number in the router, where that differs;
// `entry` the name of its entry, by which the router tells whether the row is still that entry.
function edit_row(shown, stored = shown, entry = "") {
    list.load(shown);
    setValues({[list.editField]: stored, entry});
    markEditing(list.rows[shown]);
    byId("editor").scrollIntoView();
    controlsOf(byId("editor")).find(control => control.type === "text").focus();
}

function del_row(stored, entry = "") {
    const proceed = () => post(field(list.deleteField).form, {[list.deleteField]: stored, entry});
    if (list.restarts) ask("common.delete_and_restart", proceed);
    else ask("common.delete_question", proceed);
}

// Takes `load(shown)` to fill the editor from a row, `clear()` to set it up for a new one, and the
// numbers of rows `used` and of rows that fit, `capacity`.
function manageList(options) {
    const rows = [...byId("list").tBodies[0].rows];
    const addTitle = byId("editor").firstChild.textContent;
    list = {editField: "editRow", deleteField: "delrow", rows, addTitle, ...options};
    nowAndOnCancel(() => {
        setValues({[list.editField]: -1, [list.deleteField]: -1, entry: ""});
        list.clear();
        markEditing();
    });
}

CHECKS.room = () =>
    fieldValue(list.editField) < 0 && list.used >= list.capacity && text("error.full", list.capacity);

// Clone hands the chosen DHCP client to `take`.
function offerClients(take) {
    const clients = dDat1.map(row => parseRow(row, "name ip mac"));
    const picker = field("dhcp");
    clients.forEach((client, n) => {
        client.name = FORMATS.word(client.name);
        picker.options[n + 1].text = `${client.name}, ${client.mac}`;
    });
    byId("clone").onclick = () => {
        const client = clients[picker.selectedIndex - 1];
        if (!client) return picker.focus();
        setMac(client.mac);
        take(client);
        clearProblems();
    };
}
