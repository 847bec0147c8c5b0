// What every page does once its content is there.

// The language is a setting of the router, which restarts to take it up.
function ch_lang(chooser) {
    const language = chooser.value;
    const name = chooser.selectedOptions[0].text;
    chooser.selectedIndex = Math.max([...chooser.options].findIndex(option => option.defaultSelected), 0);
    ask("common.language_question", () => post(chooser.form, {chl: 1, language}), name);
}

function startPage() {
    translatePage();
    formatValues();
    all("table").forEach(dressTable);
    for (const picture of all(".port img")) picture.alt = "";
    startForms();
    const language = document.querySelector("header select[name=language]");
    if (language) onChoice(language, () => ch_lang(language));
    fitWizardWindow();
}
