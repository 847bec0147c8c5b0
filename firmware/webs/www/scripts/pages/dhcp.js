const lastOctet = address => address.split(".")[3];

manageList({
    editField: "edit_row",
    deleteField: "del_row",
    restarts: true,
    capacity: 2,
    used: dDat.length,
    load(shown) {
        const reservation = parseRow(dDat[shown], "ip mac");
        setValues({dhcpsvr: 1, static_ip4: lastOctet(reservation.ip)});
        setMac(reservation.mac);
    },
    clear: () => setMac(""),
});
offerClients(client => setValues({static_ip4: lastOctet(client.ip)}));

CHECKS.pool = (end, _, start) =>
    !poolHoldsAPc(lanRouter(), lanMask(), fieldValue(start), end) && text("error.pool");
CHECKS.reservable = octet => !isLanHost(withLastOctet(octet), lanRouter(), lanMask()) && text("error.reservation");
