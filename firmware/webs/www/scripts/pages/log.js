const viewer = byId("viewer").dataset;
const page = Number(viewer.page);
const pages = Number(viewer.pages);
// One digit for each log, 1 where it is recorded; the system log comes first.
const usable = viewer.modules.includes("1") && page <= pages;
const systemLog = field("log_type");

for (const [id, target] of Object.entries({first: 1, previous: page - 1, next: page + 1, last: pages})) {
    byId(id).disabled = !usable || target === page || target < 1 || target > pages;
    byId(id).onclick = () => post(systemLog.form, {current_page: target});
}
field("clear").disabled = !usable;
systemLog.disabled = viewer.modules[0] !== "1";
systemLog.onclick = () => post(systemLog.form);
