"""Fixtures of the viewer page tests: a sample data set written by the built
tool, its viewer page, and headless Chromium driven through Selenium."""

import io
import json
import os
import shutil
import subprocess
import tempfile
import time

import pytest
from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

READY_TIMEOUT_S = 60
VIEWPORT = (1200, 800)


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


def chromium_options(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("CHROMIUM", "/usr/bin/chromium")
    for flag in ("--headless", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--force-device-scale-factor=1",
                 f"--window-size={VIEWPORT[0]},{VIEWPORT[1]}", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    # Chromium's sandbox cannot start as root; everywhere else it stays on.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return options


@pytest.fixture(scope="session")
def browser(work_dir):
    profile = tempfile.mkdtemp(prefix="profile-", dir=work_dir)
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    driver = webdriver.Chrome(service=Service(driver_path), options=chromium_options(profile))
    yield driver
    driver.quit()


class ViewerPage:
    """The opened page, with the view geometry the checks need."""

    def __init__(self, driver):
        self.driver = driver

    def script(self, text, *args):
        return self.driver.execute_script(text, *args)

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
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")

    def wait_for_details(self):
        """Waits for the window lines and control points, unpacked after the
        first picture."""
        deadline = time.monotonic() + READY_TIMEOUT_S
        while self.script("return document.body.dataset.details") != "1":
            assert time.monotonic() < deadline, "the window lines never arrived"
            time.sleep(0.05)

    def screenshot(self):
        self.settle()
        image = Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")
        return image


@pytest.fixture
def page(browser, page_path):
    browser.get("file://" + page_path)
    deadline = time.monotonic() + READY_TIMEOUT_S
    while browser.execute_script("return document.body.dataset.ready") != "1":
        failed = browser.execute_script("return document.body.dataset.failed")
        assert failed is None, browser.find_element("id", "status").text
        assert time.monotonic() < deadline, "the page never became ready"
        time.sleep(0.05)
    return ViewerPage(browser)
