"""The two headless browsers the viewer page is tested in, behind one small
interface: Chromium through Selenium and chromedriver, Firefox through
WebDriver BiDi spoken directly over its WebSocket (Debian packages no
geckodriver). Each offers:

    open(url)          navigates and returns when the document has loaded
    call(body, *args)  runs a function body (its arguments as `arguments`),
                       awaits a promise it returns, and returns the value
    pointer(steps)     moves ("move", x, y), presses ("down",), releases ("up",)
                       the mouse, in viewport pixels
    keys(text)         types into the focused element (WebDriver key codes)
    screenshot()       the viewport as PNG bytes
    close()

and, without a driver, one_shot(binary, profile, url, path, viewport): the
browser's own one-shot screenshot of a page, which it takes at the page's
load event.
"""

import base64
import itertools
import json
import os
import re
import shutil
import subprocess
import threading

# Everything a test may wait for finishes well within this, or the test fails.
CALL_TIMEOUT_S = 90


def sandbox_flags():
    """Chromium's sandbox cannot start as root; everywhere else it stays on."""
    return ["--no-sandbox"] if os.geteuid() == 0 else []


class Chromium:
    @staticmethod
    def one_shot(binary, profile, url, path, viewport):
        subprocess.run([binary, "--headless", "--disable-gpu", "--no-first-run",
                        "--force-device-scale-factor=1", f"--user-data-dir={profile}",
                        f"--window-size={viewport[0]},{viewport[1]}", f"--screenshot={path}",
                        *sandbox_flags(), url],
                       check=True, capture_output=True, timeout=CALL_TIMEOUT_S)

    def __init__(self, binary, profile, viewport):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        options = webdriver.ChromeOptions()
        options.binary_location = binary
        for flag in ("--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--force-device-scale-factor=1",
                     f"--window-size={viewport[0]},{viewport[1]}", f"--user-data-dir={profile}"):
            options.add_argument(flag)
        for flag in sandbox_flags():
            options.add_argument(flag)
        driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.driver = webdriver.Chrome(service=Service(driver_path), options=options)
        self.driver.set_script_timeout(CALL_TIMEOUT_S)

    def open(self, url):
        self.driver.get(url)

    def call(self, body, *args):
        return self.driver.execute_script(body, *args)

    def pointer(self, steps):
        from selenium.webdriver.common.actions.action_builder import ActionBuilder

        actions = ActionBuilder(self.driver)
        for step in steps:
            if step[0] == "move":
                actions.pointer_action.move_to_location(round(step[1]), round(step[2]))
            elif step[0] == "down":
                actions.pointer_action.pointer_down()
            else:
                actions.pointer_action.pointer_up()
        actions.perform()

    def keys(self, text):
        from selenium.webdriver.common.action_chains import ActionChains

        ActionChains(self.driver).send_keys(text).perform()

    def screenshot(self):
        return self.driver.get_screenshot_as_png()

    def close(self):
        self.driver.quit()


# Preferences of the test profile: no first-run pages, no updates, and no
# request to any host at all, for the machine has no network and a test
# must not depend on one.
FIREFOX_PREFERENCES = {
    "app.normandy.enabled": False,
    "app.update.disabledForTesting": True,
    "browser.aboutwelcome.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "datareporting.healthreport.uploadEnabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "extensions.update.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
    "services.settings.server": "http://127.0.0.1:9/",
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "toolkit.telemetry.server": "",
}


def serialise(value):
    """A Python value as a BiDi local value."""
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [serialise(v) for v in value]}
    if isinstance(value, dict):
        return {"type": "object", "value": [[str(k), serialise(v)] for k, v in value.items()]}
    raise TypeError(f"cannot pass {type(value).__name__} to the page")


def deserialise(remote):
    """A BiDi remote value as the Python value Selenium would return."""
    kind = remote["type"]
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        value = remote["value"]
        if isinstance(value, str):  # NaN, -0, Infinity
            return float(value.replace("Infinity", "inf"))
        return value
    if kind in ("string", "boolean"):
        return remote["value"]
    if kind in ("array", "set"):
        return [deserialise(v) for v in remote.get("value", [])]
    if kind in ("object", "map"):
        return {(k if isinstance(k, str) else deserialise(k)): deserialise(v)
                for k, v in remote.get("value", [])}
    raise TypeError(f"the page returned a {kind}, which the tests do not read")


def write_firefox_preferences(profile):
    with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as prefs:
        for name, value in FIREFOX_PREFERENCES.items():
            prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")


class Firefox:
    @staticmethod
    def one_shot(binary, profile, url, path, viewport):
        write_firefox_preferences(profile)
        subprocess.run([binary, "--headless", "--no-remote", "--profile", profile,
                        "--window-size", f"{viewport[0]},{viewport[1]}", "--screenshot", path,
                        url], check=True, capture_output=True, timeout=CALL_TIMEOUT_S)

    def __init__(self, binary, profile, viewport):
        import websocket

        write_firefox_preferences(profile)
        self.log = open(os.path.join(profile, "firefox.log"), "w+b")
        self.process = subprocess.Popen(
            [binary, "--headless", "--no-remote", "--profile", profile,
             "--remote-debugging-port=0", "about:blank"],
            stdout=self.log, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        try:
            address = self._bidi_address()
            # Firefox refuses a handshake that names an origin, as a page's would.
            self.socket = websocket.create_connection(address + "/session",
                                                      timeout=CALL_TIMEOUT_S,
                                                      suppress_origin=True)
            self.ids = itertools.count(1)
            self.command("session.new", capabilities={})
            self.context = self.command("browsingContext.getTree")["contexts"][0]["context"]
            self.command("browsingContext.setViewport", context=self.context,
                         viewport={"width": viewport[0], "height": viewport[1]},
                         devicePixelRatio=1)
        except BaseException:
            self.process.kill()
            self.process.wait()
            self.log.close()
            raise

    def _bidi_address(self):
        """The address Firefox prints once its BiDi server listens; all it
        prints goes on to the profile's log, so that no pipe fills up."""
        found = {}
        listening = threading.Event()

        def copy():
            for line in self.process.stderr:
                self.log.write(line)
                match = re.search(rb"WebDriver BiDi listening on (ws://\S+)", line)
                if match and not listening.is_set():
                    found["address"] = match.group(1).decode()
                    listening.set()
            listening.set()  # ended without listening

        self.copier = threading.Thread(target=copy, daemon=True)
        self.copier.start()
        listening.wait(CALL_TIMEOUT_S)
        if "address" not in found:
            self.log.flush()
            self.log.seek(0)
            raise RuntimeError("firefox never listened for WebDriver BiDi:\n" +
                               self.log.read().decode(errors="replace"))
        return found["address"]

    def command(self, method, **params):
        number = next(self.ids)
        self.socket.send(json.dumps({"id": number, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") != number:
                continue  # an event, which no test subscribes to
            if message.get("type") == "error":
                raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
            return message["result"]

    def open(self, url):
        self.command("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def call(self, body, *args):
        result = self.command(
            "script.callFunction", functionDeclaration=f"function () {{\n{body}\n}}",
            arguments=[serialise(a) for a in args], target={"context": self.context},
            awaitPromise=True, resultOwnership="none")
        if result["type"] == "exception":
            details = result["exceptionDetails"]
            raise RuntimeError(f"the page raised: {details.get('text')}")
        return deserialise(result["result"])

    def pointer(self, steps):
        actions = []
        for step in steps:
            if step[0] == "move":
                actions.append({"type": "pointerMove", "x": round(step[1]), "y": round(step[2])})
            else:
                actions.append({"type": "pointerDown" if step[0] == "down" else "pointerUp",
                                "button": 0})
        self.command("input.performActions", context=self.context, actions=[
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": actions}])

    def keys(self, text):
        actions = []
        for key in text:
            actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self.command("input.performActions", context=self.context,
                     actions=[{"type": "key", "id": "keyboard", "actions": actions}])

    def screenshot(self):
        data = self.command("browsingContext.captureScreenshot", context=self.context)["data"]
        return base64.b64decode(data)

    def close(self):
        try:
            self.command("browser.close")
        except Exception:  # pylint: disable=broad-except
            pass  # it is ended below all the same
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.socket.close()
        self.copier.join(timeout=20)  # its pipe ended with the browser
        self.log.close()


BROWSERS = {"chromium": Chromium, "firefox": Firefox}
