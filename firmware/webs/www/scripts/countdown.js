// Runs the page's progress bar down by the clock, so that a tab in the background keeps time.
function countDown(finish) {
    const bar = document.querySelector("progress");
    const start = Date.now();
    function tick() {
        bar.value = Math.floor((Date.now() - start) / 1000);
        byId("remaining").textContent = text("reply.remaining", bar.max - bar.value);
        if (bar.value < bar.max) setTimeout(tick, 250);
        else finish();
    }
    tick();
}
