// The rules that a control's data-check names: "rule argument ...|rule ...". A rule gets the value,
// the control and its arguments, and returns what is wrong or nothing.

const byteLength = value => new TextEncoder().encode(value).length;
const isWithin = (value, low, high) => /^\d+$/.test(value) && +value >= low && +value <= high;
// A stored secret is shown as a placeholder, which needs no check.
const isUntouched = input => input.value !== "" && input.value === input.defaultValue;

// The address as a number, or NaN.
function parseAddress(value) {
    const octets = value.split(".");
    const valid = octets.length === 4 && octets.every(octet => isWithin(octet, 0, 255) && !/^0./.test(octet));
    return valid ? octets.reduce((sum, octet) => sum * 256 + +octet, 0) : NaN;
}

const addressesUnder = mask => 2 ** 32 - parseAddress(mask);

// The LAN as the router checks it, with addresses as numbers: a PC may have any address of the
// subnet but its network, its broadcast and the router's own.
function isLanHost(address, router, mask) {
    const size = addressesUnder(mask), network = router - router % size;
    return address !== router && address > network && address < network + size - 1;
}

// The router's LAN, from the hidden fields of a page that checks addresses against it.
const lanRouter = () => parseAddress(fieldValue("lan_ip"));
const lanMask = () => fieldValue("lan_mask");
// The address that a last octet gives on the router's own /24.
const withLastOctet = octet => lanRouter() - lanRouter() % 256 + +octet;

// A pool is given by the last octets of its ends, on the router's own /24.
function poolHoldsAPc(router, mask, start, end) {
    const [first, last] = [start, end].map(octet => router - router % 256 + +octet);
    const inside = address => address === router || isLanHost(address, router, mask);
    const routerInPool = first <= router && router <= last ? 1 : 0;
    return +start <= +end && inside(first) && inside(last) && end - start + 1 > routerInPool;
}
const macBoxes = () => all(".octet");

function isPortOrRange(item, low, high) {
    const [first, last = first, ...more] = item.split("-");
    return !more.length && isWithin(first, low, high) && isWithin(last, first, high);
}

const CHECKS = {
    required: value => !value.trim() && text("error.required"),
    file: value => !value && text("error.file"),
    range: (value, _, low, high) => !isWithin(value, +low, +high) && text("error.range", low, high),
    even: value => value % 2 !== 0 && text("error.even"),
    notBelow: (value, _, other) => +value < +fieldValue(other) && text("error.order"),
    same: (value, _, other) => value !== fieldValue(other) && text("error.MATCH_RETYPE_PWD_ERROR"),
    dialNumber: value => /[^\dA-Za-z*#+,]/.test(value) && text("error.dial"),
    hostName: value => !/^[a-z\d][a-z\d.-]*$/i.test(value) && text("error.host_name"),

    address: value => isNaN(parseAddress(value)) && text("error.address"),
    host(value) {
        const network = parseInt(value);
        const reserved = network === 0 || network === 127 || network > 223;
        return CHECKS.address(value) || (reserved && text("error.host"));
    },
    mask: value => !Number.isInteger(Math.log2(addressesUnder(value))) && text("error.mask"),
    roomForClients: value => !isWithin(addressesUnder(value), 4, 2 ** 24) && text("error.mask"),
    insideSubnet(value, _, mask) {
        const size = addressesUnder(fieldValue(mask));
        return size > 2 && [0, size - 1].includes(parseAddress(value) % size) && text("error.host");
    },
    mac() {
        const digits = macBoxes().map(box => box.value).join("");
        return !/^(?!0+$)\p{AHex}{12}$/u.test(digits) && text("error.MAC_ADDRESS_ERROR");
    },

    anyAddress: value => value !== "*" && isNaN(parseAddress(value)) && text("error.any_address"),
    anyPort: value => value !== "*" && !isWithin(value, 1, 65535) && text("error.any_port"),
    rangeEnd: (value, _, first) => (value === "*") !== (fieldValue(first) === "*") && text("error.range_end"),
    portList: (value, _, low, high) =>
        !value.split(",").every(item => isPortOrRange(item, +low, +high)) && text("error.port_list"),

    // Without a year, February may have 29 days.
    dayOf: (value, _, month, year) =>
        value > new Date(year ? fieldValue(year) : 2000, fieldValue(month), 0).getDate() && text("error.day"),
};

const isBlank = input => input.matches(".octet") ? macBoxes().every(box => !box.value) : !input.value;

// data-optional lets a control stay blank; if it names another control, only while that is blank too.
function maySkip(input) {
    const partner = input.dataset.optional;
    return partner !== undefined && isBlank(input) && (!partner || isBlank(field(partner)));
}

function problemOf(input) {
    if (input.matches(":disabled") || maySkip(input)) return;
    // The router's fields count bytes, and an accented letter takes two.
    if (input.maxLength > 0 && !isUntouched(input) && byteLength(input.value) > input.maxLength) {
        return text("error.too_long");
    }
    for (const rule of input.dataset.check?.split("|") ?? []) {
        const [name, ...values] = rule.split(" ");
        const problem = CHECKS[name](input.value, input, ...values);
        if (problem) return problem;
    }
}
