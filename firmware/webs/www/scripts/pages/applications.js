manageList({
    capacity: 8,
    used: rDat.length,
    load(shown) {
        setValues(parseRow(rDat[shown], "enable name triPort1 triPort2 triType pubType"));
        setValues({pubPort: decodeText(pPort[shown])});
    },
    clear: () => setValues({enable: 1}),
});
