byId("run").onclick = event => !open(event.target.href, WIZARD_WINDOW, "width=450,height=300,resizable,scrollbars");
