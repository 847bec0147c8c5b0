const arrange = byId("arrange");

// The IP filters take their rows from the same eight.
manageScheduledRules(
    "row enable name action srcIface srcIP1 srcIP2 dstIface dstIP1 dstIP2 proto port1 port2",
    {action: 1, srcIface: 0, srcIP1: "*", dstIface: 1, dstIP1: "*", port1: "*"},
    8,
    Number(arrange.dataset.used),
);

// The last row may be the router's own ping rule, which stays where it is.
const ownRules = list.rows.slice(0, rDat.length);

function moveEditedRule(step) {
    const row = document.querySelector(".editing");
    const neighbour = row && (step < 0 ? row.previousElementSibling : row.nextElementSibling);
    if (!ownRules.includes(neighbour)) return;
    neighbour[step < 0 ? "before" : "after"](row);
    setValues({priorList: ownRules.map(rule => rule.sectionRowIndex).join()});
}

arrange.hidden = ownRules.length < 2;
byId("up").onclick = () => moveEditedRule(-1);
byId("down").onclick = () => moveEditedRule(1);
