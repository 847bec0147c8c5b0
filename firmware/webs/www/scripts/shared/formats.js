// The router writes some values in English or in a terse form; data-format names how to show them.

const WEEKDAYS = "SunMonTueWedThuFriSat";
const MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec";
// 1 January 2006 was a Sunday.
const SUNDAY_YEAR = 2006;

const twoDigits = number => String(number).padStart(2, "0");
const dateText = (options, ...parts) =>
    new Date(Date.UTC(...parts)).toLocaleString(text("common.locale"), {timeZone: "UTC", ...options});
const weekday = (day, style) => dateText({weekday: style}, SUNDAY_YEAR, 0, 1 + Number(day));

const FORMATS = {
    word: value => /^unknown?$/.test(value) ? text("word.unknown") : TEXT[`word.${value}`] ?? value,
    protocol: value => value.replace(/^Both/, text("word.Both")),
    any: value => value.split(",").filter(Boolean).map(part => part === "*" ? text("word.any") : part).join(", "),
    list: value => value.split(/\s+/).join(", "),
    channel: value => value.replace("Auto Select", text("common.automatic")),
    pingRule: value => value === "Allow to Ping WAN port" ? text("word.ping_rule") : value,
    logNotice: value =>
        ({"This Log message is disabled.": text("word.log_off"), "No Message.": text("word.no_log")})[value] ?? value,
    counts: value => value.replace(/\d+/g, digits => Number(digits).toLocaleString(text("common.locale"))),
    weekday: value => weekday(value, "long"),
    month: value => dateText({month: "long"}, SUNDAY_YEAR, value - 1),

    // "00:30 PM-05:00 PM, Mon-Fri"
    schedule: value => FORMATS.word(value)
        .replace(/(\d\d)(:\d\d) ([AP])M/g, (_, hour, minutes, half) => twoDigits(+hour + (half === "P") * 12) + minutes)
        .replace(/(\w{3})-(\w{3})$/, (_, ...days) => days.slice(0, 2).map(day => weekday(WEEKDAYS.indexOf(day) / 3, "short")).join("-"))
        .replaceAll("-", "–"),

    // "Sat Dec 26 12:31:12 2026", in the router's own zone
    date: value => value.replace(/\w{3} (\w{3}) +(\d+) (\d+):(\d+):(\d+) (\d+)/, (_, month, day, hour, minute, second, year) =>
        dateText({dateStyle: "medium", timeStyle: "medium", hourCycle: "h23"}, year, MONTHS.indexOf(month) / 3, day, hour, minute, second)),
};

function applyFormat(element, format) {
    element.textContent = FORMATS[format](element.textContent.trim());
}

function formatValues() {
    for (const element of all("[data-format]:not(th)")) applyFormat(element, element.dataset.format);
}
