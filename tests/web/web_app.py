"""Drives the TELVA web app in Chromium: what it shows (the app's probe),
and finding what to touch there by text, image or field, as a user finds it
by looking."""

import cdp


class WebApp:
    def __init__(self, browser):
        self.browser = browser

    def shown(self):
        return self.browser.evaluate("typeof Module !== 'undefined' && Module.telvaProbe ? Module.telvaProbe() : null")

    def settled_on(self, screen):
        """The screen is current, nothing moves, and its first frame is painted."""
        def ready():
            shown = self.shown()
            return shown if shown and shown["screen"] == screen and not shown["moving"] else None
        return self.browser.wait(ready, "the screen " + screen)

    def shows_text(self, text):
        shown = self.shown()
        return bool(shown) and any(t["text"] == text for t in shown["texts"])

    def texts(self):
        shown = self.shown()
        return [t["text"] for t in shown["texts"]] if shown else []

    @staticmethod
    def centre(item):
        return item["x"] + item["w"] / 2, item["y"] + item["h"] / 2

    def find(self, kind, key, value, first=False):
        """The last one drawn (it is on top), or with `first` the first one."""
        shown = self.shown() or {}
        matches = [item for item in shown.get(kind, []) if item.get(key) == value]
        if not matches:
            raise cdp.Failed("nothing shown with %s %r; texts: %s" % (key, value, self.texts()))
        return matches[0] if first else matches[-1]

    def still(self):
        """Waits until nothing moves (a field's lift, a transition), as a user waits to see where to tap."""
        return self.browser.wait(lambda: (lambda s: s if s and not s["moving"] else None)(self.shown()),
                                 "the screen to stand still")

    def tap_image(self, file, first=False):
        self.still()
        self.browser.tap(*self.centre(self.find("images", "file", file, first)))

    def tap_text(self, text):
        self.still()
        self.browser.tap(*self.centre(self.find("texts", "text", text)))

    def type_into(self, placeholder, text):
        """Clicks into the field's input, as a user puts the cursor there, and types."""
        self.still()
        x, y = self.centre(self.find("fields", "placeholder", placeholder))
        self.browser.click(x, y)
        self.browser.wait(lambda: self.browser.evaluate(
            "document.activeElement && document.activeElement.placeholder === %r" % placeholder),
            "the focus in " + placeholder)
        self.browser.type_text(text)
