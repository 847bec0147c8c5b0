// A zone's value is its three-digit index followed by its offset, as "-08:00".
// The list shows the offset short ("UTC−8", "UTC+5:45"), so that its places fit on a phone.
function shortOffset(offset) {
    const [, sign, hours, minutes] = offset.match(/([+-])(\d\d):(\d\d)/);
    return `UTC${sign === "-" ? "\u2212" : "+"}${Number(hours)}${minutes === "00" ? "" : `:${minutes}`}`;
}

for (const zone of field("time_zone").options) {
    zone.text = `${shortOffset(zone.value.slice(3))} ${zone.text}`;
    zone.defaultSelected = parseInt(zone.value, 10) === Number(fieldValue("zone_index"));
}
