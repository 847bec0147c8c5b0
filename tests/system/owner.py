"""The router's owner at a browser: opens pages, types, clicks and reads what a person would."""

from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.select import Select

from virtual_router import wait_for

SHOWN_VALUES = """
    const shown = {};
    for (const control of document.querySelectorAll("main input, main select")) {
        if (!control.checkVisibility() || (control.type === "radio" && !control.checked)) continue;
        shown[control.name] = control.type === "checkbox" ? control.checked
            : control.type === "radio" ? control.labels[0].innerText
            : control.selectedOptions?.[0].text ?? control.value;
    }
    return shown;
"""


class Owner:
    def __init__(self, browser, board, url=None):
        self.browser, self.board, self.url = browser, board, url
        self.log_in()

    @property
    def address(self):
        return self.url or self.board.url

    def wait_for_server(self):
        wait_for(lambda: self.board.get("/spacer.gif").status == 200, "the web server")

    def log_in(self):
        """The browser keeps the account for later pages, as after its login prompt."""
        self.wait_for_server()
        self.browser.get(self.address.replace("//", "//admin:@") + "/help_faq_eng.html")

    def open(self, page):
        self.browser.get(f"{self.address}/{page}")
        return self

    def find(self, selector):
        return self.browser.find_element(By.CSS_SELECTOR, selector)

    def texts(self, selector):
        script = (
            "return [...document.querySelectorAll(arguments[0])].filter(e => e.checkVisibility())"
        )
        return self.browser.execute_script(f"{script}.map(e => e.innerText.trim())", selector)

    def rows(self, table="#list"):
        """The cells of each row, without its buttons."""
        return self.browser.execute_script(
            "return [...document.querySelectorAll(arguments[0] + ' tbody tr')]"
            ".map(row => [...row.querySelectorAll('td:not(.tools)')].map(cell => cell.innerText))",
            table,
        )

    def values(self, names):
        shown = self.browser.execute_script(SHOWN_VALUES)
        return {name: shown.get(name) for name in names}

    def fill(self, **values):
        """Radio buttons and lists are chosen by their visible text, check boxes by a boolean."""
        for name, value in values.items():
            control = self.find(f"main [name={name}]")
            kind = control.get_property("type")
            if kind == "radio":
                label = f'//label[input[@name="{name}"] and normalize-space()="{value}"]'
                self.browser.find_element(By.XPATH, label).click()
            elif kind == "checkbox":
                if control.is_selected() != value:
                    control.click()
            elif kind == "select-one":
                Select(control).select_by_visible_text(value)
            elif kind in ("file", "password"):  # Typing replaces a placeholder by itself.
                control.send_keys(str(value))
            else:
                control.send_keys(Keys.CONTROL, "a", Keys.NULL, Keys.BACKSPACE, value)
        return self

    def button(self, label, within="//main"):
        named = f'*[self::button or self::a][normalize-space()="{label}"]'
        return self.browser.find_element(By.XPATH, f'{within}//{named} | //input[@value="{label}"]')

    def press(self, label, within="//main"):
        self.button(label, within).click()
        return self

    def press_in_row(self, text, label):
        return self.press(label, f'//*[@id="list"]//tr[td[starts-with(., "{text}")]]')

    def answer(self, agree):
        cancel, proceed = self.browser.find_elements(By.CSS_SELECTOR, "dialog.question button")
        (proceed if agree else cancel).click()

    def on_next_page(self, action):
        """Does what leads to another page, and waits until that one has a heading."""
        self.browser.execute_script("window.left = true")
        action()

        def arrived():
            try:
                assert not (problems := self.texts(".error")), problems
                return self.browser.execute_script(
                    "return !window.left && document.readyState == 'complete'"
                    " && document.querySelector('h1')?.innerText"
                )
            except WebDriverException:
                return False

        return wait_for(arrived, "the next page")

    def follow(self, label):
        return self.on_next_page(lambda: self.press(label))

    def carry_on(self, action):
        """Sends a form and returns from the reply with its messages; or, where the reply is the
        restart page, waits until that has come back by itself from the restarted router."""
        boots = self.board.boots()
        self.on_next_page(action)
        if messages := self.texts(".messages"):
            self.browser.get(self.find(".primary").get_property("href"))
            return messages[0]
        self.board.wait_for_boot(boots + 1)
        wait_for(self.has_left_restart_page, "the restart page to come back")
        return "restarted"

    def has_left_restart_page(self):
        script = "return document.readyState == 'complete' && !document.querySelector('#onward')"
        try:
            return self.browser.execute_script(script)
        except WebDriverException:
            return False

    def apply(self, **values):
        self.fill(**values)
        return self.carry_on(lambda: self.press("Apply"))

    def agree(self):
        return self.carry_on(lambda: self.answer(True))

    def choose_language(self, name):
        Select(self.find("[name=language]")).select_by_visible_text(name)
        return self.agree()

    def complaints(self):
        """What the browser has logged as an error since the last call."""
        return [
            entry["message"]
            for entry in self.browser.get_log("browser")
            if entry["level"] == "SEVERE"
        ]
