byId("run").onclick = event => {
    const wizard = open(event.target.href, WIZARD_WINDOW, "width=450,height=300");
    if (wizard) event.preventDefault();
};
