// A zone's value is its three-digit index followed by its offset.
for (const zone of field("time_zone").options) {
    zone.text = `(UTC${zone.value.slice(3)}) ${zone.text}`;
    zone.defaultSelected = parseInt(zone.value, 10) === Number(fieldValue("zone_index"));
}
