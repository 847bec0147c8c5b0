// Shows the Continue link as soon as the restarted router answers, without waiting for the count.
function offerLinkOnceBack(firstTryMs) {
    const ask = () => fetch("spacer.gif", {cache: "no-store", signal: AbortSignal.timeout(3000)})
        .then(() => { document.getElementById("onward").hidden = false; }, () => setTimeout(ask, 1000));
    setTimeout(ask, firstTryMs);
}
