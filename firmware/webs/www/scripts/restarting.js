// Leaves as soon as the restarted router answers, without waiting for the count. Until the router
// has once failed to answer, an answer comes from the one that is about to go down.
function returnOnceBack(finish) {
    const link = byId("onward");
    let wentAway = false;
    function probe() {
        const options = {mode: "no-cors", cache: "no-store", signal: AbortSignal.timeout(1500)};
        fetch(`${link.origin}/spacer.gif`, options).then(
            () => {
                if (!wentAway) return setTimeout(probe, 250);
                link.hidden = false;
                finish();
            },
            () => {
                wentAway = true;
                setTimeout(probe, 250);
            },
        );
    }
    probe();
}
