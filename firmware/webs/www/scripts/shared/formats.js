// The router writes some values in English or in a terse form; data-format names how to show them.

const WEEKDAYS = "Sun Mon Tue Wed Thu Fri Sat".split(" ");
const MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split(" ");
// 1 January 2006 was a Sunday.
const SUNDAY_YEAR = 2006;

// The parts are shown as they are: the router has already applied its time zone.
function dateText(options, ...parts) {
    const date = new Date(Date.UTC(...parts));
    return date.toLocaleString(text("common.locale"), {timeZone: "UTC", ...options});
}

const weekday = (day, style) => dateText({weekday: style}, SUNDAY_YEAR, 0, 1 + Number(day));

function clockTime(_, hour, minute, half) {
    return `${String(Number(hour) + (half === "PM" ? 12 : 0)).padStart(2, "0")}:${minute}`;
}

const FORMATS = {
    word: value => /^unknown?$/.test(value) ? text("word.unknown") : TEXT[`word.${value}`] ?? value,
    list: value => value.split(/\s+/).join(", "),
    channel: value => value.replace("Auto Select", text("common.automatic")),
    pingRule: value => value === "Allow to Ping WAN port" ? text("word.ping_rule") : value,
    weekday: value => weekday(value, "long"),
    month: value => dateText({month: "long"}, SUNDAY_YEAR, value - 1),

    logNotice(value) {
        if (value === "This Log message is disabled.") return text("word.log_off");
        return value === "No Message." ? text("word.no_log") : value;
    },

    // "WAN,*"
    any: value => value.replaceAll("*", text("word.any")).split(",").filter(Boolean).join(", "),

    // "Both/6112-6112"
    protocol: value => value
        .replace(/^(\D+)\//, "$1 ")
        .replace(/ (\d+)-\1$/, " $1")
        .replace(/^Both/, text("word.Both")),

    // "1117 packets, 109466 bytes"
    counts: value => value.replace(/(\d+) /g,
        (_, digits) => `${Number(digits).toLocaleString(text("common.locale"))}\xa0`),

    // "always" or "00:30 PM-05:00 PM, Mon-Fri"
    schedule: value => value === "always" ? FORMATS.word(value) : value
        .replace(/(\d\d):(\d\d) ([AP]M)/g, clockTime)
        .replace(/[A-Z][a-z]{2}/g, day => weekday(WEEKDAYS.indexOf(day), "short"))
        .replaceAll("-", "–"),

    // "Tue, 21 Nov 2006"
    releaseDate: value => value.replace(/\w+, (\d+) (\w+) (\d+)/,
        (_, day, month, year) => dateText({dateStyle: "long"}, year, MONTHS.indexOf(month), day)),

    // "Sat Dec 26 12:31:12 2026"
    date: value => value.replace(/\w+ (\w+) +(\d+) ([\d:]+) (\d+)/, (_, month, day, time, year) =>
        `${dateText({dateStyle: "medium"}, year, MONTHS.indexOf(month), day)}, ${time}`),
};

function applyFormat(element, format) {
    element.textContent = FORMATS[format](element.textContent.trim());
}

function formatValues() {
    for (const element of all("[data-format]:not(th)")) applyFormat(element, element.dataset.format);
}
