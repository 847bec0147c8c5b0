// Leaves as soon as the restarted router answers, without waiting for the count. The router that is
// about to restart refuses to answer from its reply on, so the first answer after a refusal comes
// from the router that came back. A slow answer says neither: the router may be busy with a handler.
// At another address the router that went down never answers, so any answer is the restarted one's.
function returnOnceBack(finish) {
    const link = byId("onward");
    let wentAway = link.origin !== location.origin;
    function probe() {
        const options = {mode: "no-cors", cache: "no-store", signal: AbortSignal.timeout(1500)};
        fetch(`${link.origin}/spacer.gif`, options).then(
            () => {
                if (!wentAway) return setTimeout(probe, 250);
                link.hidden = false;
                finish();
            },
            error => {
                if (error.name !== "TimeoutError") wentAway = true;
                setTimeout(probe, 250);
            },
        );
    }
    probe();
}
