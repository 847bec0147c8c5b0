// Shows the Continue link as soon as the restarted router answers, without waiting for the count.
function offerLinkOnceBack(firstTryMs) {
    const link = byId("onward");
    function probe() {
        const options = {mode: "no-cors", cache: "no-store", signal: AbortSignal.timeout(3000)};
        fetch(`${link.origin}/spacer.gif`, options)
            .then(() => { link.hidden = false; })
            .catch(() => setTimeout(probe, 1000));
    }
    setTimeout(probe, firstTryMs);
}
