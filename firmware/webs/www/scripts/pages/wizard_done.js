translatePage();
const onward = byId("onward");
// Only a wizard that changed the password sends the owner off to log in with a new one.
if (byId("login").dataset.login === "same") byId("login").textContent = text("reply.wizard_kept");

function restart() {
    fetch("reboot_wizard.cgi", {method: "POST", body: "", keepalive: true}).catch(() => {});
}

function finish() {
    if (!opener) return location.replace(onward.href);
    opener.location = onward.href;
    close();
}

// Only as the answer to the last step: looking at this page must not restart the router.
if (location.pathname.endsWith("wizard7.cgi")) setTimeout(restart, 1000);
onward.onclick = event => {
    event.preventDefault();
    finish();
};
returnOnceBack(finish);
countDown(finish);
