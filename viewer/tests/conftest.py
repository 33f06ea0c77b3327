"""Fixtures of the viewer page tests: a sample data set written by the built
tool, its viewer pages, and the headless browser of the run, driven by
driver.mjs (puppeteer-core)."""

import base64
import csv
import io
import json
import os
import shutil
import subprocess
import tempfile

import pytest
from PIL import Image

READY_TIMEOUT_S = 60
VIEWPORT = (1200, 800)
DRIVER = os.path.join(os.path.dirname(__file__), "driver.mjs")
# The driver's own timeouts end every request well within this.
DRIVER_TIMEOUT_S = 120


def browser_setting():
    """The browser the run is for and where it is (VIEWER_BROWSER, BROWSER_BINARY)."""
    return [os.environ.get("VIEWER_BROWSER", "chromium"),
            os.environ.get("BROWSER_BINARY", "/usr/bin/chromium")]


def one_shot_screenshot(profile, url, path):
    """The browser's own one-shot screenshot of `url` in `path`, without a driver."""
    subprocess.run(["node", DRIVER, "one-shot", *browser_setting(), profile,
                    *map(str, VIEWPORT), url, path],
                   check=True, capture_output=True, timeout=DRIVER_TIMEOUT_S)


class Browser:
    """The headless browser behind driver.mjs, one request a line."""

    def __init__(self, profile):
        # What the driver and the browser say goes beside the profile, so that
        # no pipe fills up.
        self.log = open(profile + ".log", "w+", encoding="utf-8")
        self.process = subprocess.Popen(
            ["node", DRIVER, "serve", *browser_setting(), profile, *map(str, VIEWPORT)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, text=True)
        ready = self.process.stdout.readline()
        if not ready:
            self.process.wait(timeout=DRIVER_TIMEOUT_S)
            self.log.seek(0)
            raise RuntimeError("the browser never started:\n" + self.log.read())

    def request(self, what, **details):
        self.process.stdin.write(json.dumps({"do": what, **details}) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"{what}: the driver ended; see {self.log.name}")
        reply = json.loads(line)
        if "error" in reply:
            raise RuntimeError(f"{what}: {reply['error']}")
        return reply["value"]

    def open(self, url):
        self.request("open", url=url)

    def call(self, body, *args):
        return self.request("call", body=body, args=list(args))

    def pointer(self, steps):
        self.request("pointer", steps=steps)

    def keys(self, text):
        self.request("keys", text=text)

    def screenshot(self):
        return base64.b64decode(self.request("screenshot"))

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=DRIVER_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.log.close()


def run_tool(*args, cwd):
    """Runs the tool in `cwd` and returns its standard output; fails the test
    with the tool's messages when it does not succeed."""
    done = subprocess.run([os.environ["PCB_TOOL"], *args], cwd=cwd, capture_output=True,
                          text=True, check=False)
    assert done.returncode == 0, f"{args[0]} failed:\n{done.stdout}\n{done.stderr}"
    return done.stdout


@pytest.fixture(scope="session")
def work_dir():
    folder = tempfile.mkdtemp(prefix="pcb-viewer-")
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture(scope="session")
def data_set(work_dir):
    """The sample set and what the library's own summary says it holds."""
    run_tool("sample", "ds", cwd=work_dir)
    summary = json.loads(run_tool("load", "ds", "boardA", "top", "--purpose", "inspect",
                                  "--ccd", "0", "--json", cwd=work_dir))
    return summary["result"]["inspectReference"]["geometry"]


@pytest.fixture(scope="session")
def page_path(work_dir, data_set):
    del data_set  # written first
    run_tool("view", "ds", "boardA", "top", "--ccd", "0", "-o", "view.html", cwd=work_dir)
    return os.path.join(work_dir, "view.html")


@pytest.fixture(scope="session")
def browser(work_dir):
    """The browser the run is for (VIEWER_BROWSER, at BROWSER_BINARY)."""
    profile = tempfile.mkdtemp(prefix="profile-", dir=work_dir)
    opened = Browser(profile)
    yield opened
    opened.close()


class ViewerPage:
    """The opened page, with the view geometry and the input the checks need."""

    def __init__(self, browser):
        self.browser = browser

    def script(self, text, *args):
        return self.browser.call(text, *args)

    def canvas_origin(self):
        box = self.script("const r = document.getElementById('view').getBoundingClientRect();"
                          "return [r.left, r.top, r.width, r.height];")
        return box

    def to_screen(self, x, y):
        """Viewport pixels of panel point x, y."""
        left, top, _, _ = self.canvas_origin()
        p = self.script("return window.pcbViewer.panelToScreen(arguments[0], arguments[1]);",
                        x, y)
        return left + p["x"], top + p["y"]

    def view_centre(self):
        """The panel point at the middle of the canvas."""
        _, _, width, height = self.canvas_origin()
        return self.script("return window.pcbViewer.screenToPanel(arguments[0], arguments[1]);",
                           width / 2, height / 2)

    def settle(self):
        """Waits until the drawing asked for so far is on screen."""
        self.script("return new Promise((done) => "
                    "requestAnimationFrame(() => requestAnimationFrame(() => done(true))));")

    def wait_until(self, condition, what):
        """Waits, at most READY_TIMEOUT_S, until the script expression
        `condition` holds in the page."""
        held = self.script(f"""
            const deadline = performance.now() + {READY_TIMEOUT_S * 1000};
            return new Promise((resolve) => {{
              const check = () => {{
                if ({condition}) {{
                  resolve(true);
                }} else if (performance.now() > deadline) {{
                  resolve(false);
                }} else {{
                  setTimeout(check, 20);
                }}
              }};
              check();
            }});""")
        assert held, f"{what} never happened"

    def wait_for_details(self):
        """Waits for the window lines and control points, unpacked after the
        first picture."""
        self.wait_until("document.body.dataset.details === '1'", "the window lines' arrival")

    def screenshot(self):
        self.settle()
        return Image.open(io.BytesIO(self.browser.screenshot())).convert("RGB")

    def move_pointer(self, x, y):
        self.browser.pointer([("move", x, y)])

    def click(self, selector):
        x, y = self.script("""
            const element = document.querySelector(arguments[0]);
            element.scrollIntoView({ block: "nearest", inline: "nearest" });
            const r = element.getBoundingClientRect();
            return [r.left + r.width / 2, r.top + r.height / 2];""", selector)
        self.browser.pointer([("move", x, y), ("down",), ("up",)])

    def type(self, selector, text):
        """Clicks the field and types `text` into it."""
        self.click(selector)
        self.browser.keys(text)

    def clear(self, selector):
        self.script("""
            const field = document.querySelector(arguments[0]);
            field.value = "";
            field.dispatchEvent(new Event("input", { bubbles: true }));""", selector)

    def text(self, selector):
        return self.script("return document.querySelector(arguments[0]).innerText;", selector)

    def shown(self, selector):
        return self.script("""
            const element = document.querySelector(arguments[0]);
            return element !== null && !element.hidden && element.getClientRects().length > 0;""",
                           selector)


def open_page(browser, path, address=""):
    """The viewer page at `path`, opened afresh (at `address` after '#'),
    once it shows its first picture."""
    # From elsewhere, so that an address on the same page loads it anew.
    browser.open("about:blank")
    browser.open("file://" + path + (f"#{address}" if address else ""))
    page = ViewerPage(browser)
    page.wait_until("document.body.dataset.ready === '1' || document.body.dataset.failed === '1'",
                    "the first picture")
    failed = page.script("return document.body.dataset.failed")
    assert failed is None, page.text("#status")
    return page


@pytest.fixture
def page(browser, page_path):
    return open_page(browser, page_path)


@pytest.fixture(scope="session")
def damaged_set(work_dir):
    """A sample set of two windows to a place whose Inspect panel image lost
    the copper of one area, so that the lines of the windows there lie on no
    copper: its page, its windows as export tells them (id, box, labels),
    the ids of the windows with a line on no copper, and a page written to
    open on the first of them."""
    run_tool("sample", "damaged", "--scale", "2", cwd=work_dir)
    panel = os.path.join(work_dir, "damaged/Reference/boardA/top/Inspect/panel_image.png")
    with Image.open(panel) as image:
        picture = image.copy()
    width, height = picture.size
    picture.paste(0, (int(width * 0.6), int(height * 0.1), int(width * 0.75), int(height * 0.4)))
    picture.save(panel)
    rows = csv.DictReader(io.StringIO(run_tool(
        "export", "damaged", "boardA", "top", "--ccd", "0", "--what", "windows", cwd=work_dir)))
    windows = [{"id": int(row["id"]), "box": [float(row[k]) for k in ("x", "y", "width", "height")],
                "labels": [int(label) for label in row["labels"].split()]} for row in rows]
    failing = [w["id"] for w in windows if any(label <= 0 for label in w["labels"])]
    assert 0 < len(failing) < len(windows), "blanking the copper did not fail some windows"
    run_tool("view", "damaged", "boardA", "top", "--ccd", "0", "-o", "damaged.html",
             cwd=work_dir)
    run_tool("view", "damaged", "boardA", "top", "--ccd", "0", "--window", str(failing[0]),
             "-o", "opened.html", cwd=work_dir)
    return {"page": os.path.join(work_dir, "damaged.html"), "windows": windows,
            "failing": failing, "opened": os.path.join(work_dir, "opened.html")}
