"""The web app in headless Chromium against the demo service: the demo
student signs in by typing into the page's inputs and tapping "Ingresar", the
menu shows, and after a reload the stored sign-in (data.db in IndexedDB)
takes the student straight to the menu. Screenshots of the login, the menu,
a list (notas2) and a detail (notas3) go to --out.

  smoke_test.py --demo BUILD/bin/telva-demo-service --web build/web --out DIR
"""

import argparse
import os
import sys

import cdp
from demo_service import DemoService
from web_app import WebApp

# The size of the desktop tour's window (content scale 0.5625), so the
# pictures can be laid side by side.
WIDTH, HEIGHT = 432, 768


def run(args):
    os.makedirs(args.out, exist_ok=True)
    with DemoService(args.demo, args.web) as service, \
         open(os.path.join(args.out, "chromium.log"), "w") as log, \
         cdp.Browser(WIDTH, HEIGHT, log=log) as browser:
        app = WebApp(browser)
        try:
            browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
            browser.navigate(service.url)
            login = app.settled_on("ScreenLogin")
            assert len(login["fields"]) == 2, login["fields"]
            browser.screenshot(os.path.join(args.out, "web-login.png"))

            app.type_into("Usuario", "lmartinez")
            app.type_into("Contraseña", "Estudiante1*")
            # What was typed reached the app's fields, the password masked on the page.
            assert browser.evaluate("document.querySelector('input[type=password]').value") == "Estudiante1*"
            app.tap_image("images/buttonE.png")

            menu = app.settled_on("ScreenMenu")
            # The drawer's footer names the signed-in user.
            browser.wait(lambda: app.shows_text("lmartinez"), "the student's user name on the menu")
            browser.screenshot(os.path.join(args.out, "web-menu.png"))
            print("web smoke: signed in; the menu shows %d texts" % len(menu["texts"]))

            # A list and a detail, for the side-by-side pictures with the desktop's tour.
            app.tap_image("images/notas.png")
            app.settled_on("notas")
            app.tap_text("Ingeniería de Sistemas")
            courses = app.settled_on("notas2")
            browser.wait(lambda: any(i["file"] == "images/rowArrow.png" for i in app.shown()["images"]),
                         "the enrolled courses")
            browser.screenshot(os.path.join(args.out, "web-notas2.png"))
            app.tap_image("images/rowArrow.png", first=True)
            app.settled_on("notas3")
            browser.screenshot(os.path.join(args.out, "web-notas3.png"))
            print("web smoke: %d course texts, then a course's grades" % len(courses["texts"]))

            # A reload finds the stored user and goes straight to the menu.
            browser.reload()
            app.settled_on("ScreenMenu")
            built = [line for line in browser.console() if line.startswith("FILE: ")]
            # After the reload's menu, no login screen was built on the way.
            last_login = max((i for i, line in enumerate(built) if line == "FILE: ScreenLogin"), default=-1)
            assert built[last_login + 1:].count("FILE: ScreenMenu") == 2, built
            print("web smoke: after a reload the menu shows again without signing in")
        except Exception:
            with open(os.path.join(args.out, "console.log"), "w") as out:
                out.write("\n".join(browser.console()))
            browser.screenshot(os.path.join(args.out, "web-failure.png"))
            print("page console in", os.path.join(args.out, "console.log"), file=sys.stderr)
            print("demo service log in", service.log_path, file=sys.stderr)
            raise


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--demo", required=True)
    parser.add_argument("--web", required=True)
    parser.add_argument("--out", required=True)
    run(parser.parse_args())
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
