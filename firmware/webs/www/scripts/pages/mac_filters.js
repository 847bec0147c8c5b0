manageList({
    capacity: 8,
    used: rDat.length,
    load(shown) {
        const computer = parseRow(rDat[shown], "name mac");
        setValues({name: computer.name});
        setMac(computer.mac);
    },
    clear: () => setMac(""),
});
offerClients(client => setValues({name: client.name}));
