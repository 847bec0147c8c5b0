// The weekly window of a rule. The hour lists have 24 entries; the posted hour is 0 to 11.

const SCHEDULE_ITEMS = "schd hour1 min1 am1 hour2 min2 am2 day1 day2";
const WORKING_HOURS = {schd: 0, hour1: 8, min1: 0, am1: 0, hour2: 6, min2: 0, am2: 1, day1: 1, day2: 5};

const minuteOfDay = end => field(`hour${end}`).selectedIndex * 60 + Number(fieldValue(`min${end}`));

CHECKS.endsAfterStart = () => minuteOfDay(2) < minuteOfDay(1) && text("error.window");

// Fills the editor from a parsed row, whose minutes are places in the list of minutes.
function loadScheduledRule(rule) {
    setValues(rule);
    for (const end of [1, 2]) {
        const hours = field(`hour${end}`);
        hours.selectedIndex = Number(rule[`hour${end}`]) + 12 * rule[`am${end}`];
        hours.onchange = () => setValues({[`am${end}`]: Number(hours.selectedIndex >= 12)});
        field(`min${end}`).selectedIndex = rule[`min${end}`];
    }
}

// `items` names what a row of rDat holds before its schedule; `fresh` is a new rule.
function manageScheduledRules(items, fresh, capacity, used = rDat.length) {
    manageList({
        capacity,
        used,
        load(shown) {
            const rule = parseRow(rDat[shown], `${items} ${SCHEDULE_ITEMS}`);
            loadScheduledRule(rule.schd === "0" ? {...rule, ...WORKING_HOURS} : rule);
        },
        clear: () => loadScheduledRule({enable: 1, ...fresh, ...WORKING_HOURS}),
    });
}
