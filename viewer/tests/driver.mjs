// The headless browsers the viewer page is tested in, driven by puppeteer-core:
// Chromium over the DevTools protocol, Firefox over WebDriver BiDi (Debian
// packages no geckodriver). It never downloads a browser; it runs the one
// it is given.
//
//   node driver.mjs serve BROWSER BINARY PROFILE WIDTH HEIGHT
//     opens the browser and answers one JSON request a line on standard
//     input with one JSON line on standard output, {"value": ...} or
//     {"error": "..."}; the requests are
//       {"do": "open", "url": ...}          navigates, returns at the load event
//       {"do": "call", "body": ..., "args": [...]}
//                                           runs a function body (its arguments
//                                           as `arguments`), awaits a promise it
//                                           returns and returns the value
//       {"do": "pointer", "steps": [["move", x, y], ["down"], ["up"]]}
//                                           the mouse, in viewport pixels
//       {"do": "keys", "text": ...}         types into the focused element
//                                           ("\n" is the Enter key)
//       {"do": "screenshot"}                the viewport as base64 PNG
//     and closes the browser at the end of its input.
//
//   node driver.mjs one-shot BROWSER BINARY PROFILE WIDTH HEIGHT URL PNG
//     the browser's own one-shot screenshot of a page, without a driver: it
//     takes it at the page's load event.
import { execFile } from "node:child_process";
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { promisify } from "node:util";

import puppeteer from "puppeteer-core";

// Everything a test may wait for finishes well within this, or it fails.
const CALL_TIMEOUT_MS = 90_000;

// Chromium's sandbox cannot start as root; everywhere else it stays on.
const sandboxFlags = () => (process.getuid?.() === 0 ? ["--no-sandbox"] : []);

const CHROMIUM_FLAGS = [
  "--disable-gpu",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--force-device-scale-factor=1",
];

// Preferences of the test profile: no first-run pages, no updates, and no
// request to any host at all, for the machine has no network and a test
// must not depend on one: every request goes to a proxy nobody serves.
const FIREFOX_PREFERENCES = {
  "app.normandy.enabled": false,
  "app.update.disabledForTesting": true,
  "browser.aboutwelcome.enabled": false,
  "browser.safebrowsing.malware.enabled": false,
  "browser.safebrowsing.phishing.enabled": false,
  "browser.shell.checkDefaultBrowser": false,
  "browser.startup.homepage_override.mstone": "ignore",
  "browser.startup.page": 0,
  "datareporting.healthreport.uploadEnabled": false,
  "datareporting.policy.dataSubmissionEnabled": false,
  "extensions.update.enabled": false,
  "messaging-system.rsexperimentloader.enabled": false,
  "network.captive-portal-service.enabled": false,
  "network.connectivity-service.enabled": false,
  "network.proxy.type": 1,
  "network.proxy.http": "127.0.0.1",
  "network.proxy.http_port": 9,
  "network.proxy.ssl": "127.0.0.1",
  "network.proxy.ssl_port": 9,
  "services.settings.server": "http://127.0.0.1:9/",
  "toolkit.telemetry.reportingpolicy.firstRun": false,
  "toolkit.telemetry.server": "",
};

async function launch(browser, binary, profile, width, height) {
  const common = {
    executablePath: binary,
    headless: true,
    userDataDir: profile,
    defaultViewport: { width, height, deviceScaleFactor: 1 },
    protocolTimeout: CALL_TIMEOUT_MS,
    timeout: CALL_TIMEOUT_MS,
  };
  if (browser === "chromium") {
    return puppeteer.launch({
      ...common,
      browser: "chrome",
      args: [...CHROMIUM_FLAGS, `--window-size=${width},${height}`, ...sandboxFlags()],
    });
  }
  if (browser === "firefox") {
    return puppeteer.launch({
      ...common,
      browser: "firefox",
      extraPrefsFirefox: FIREFOX_PREFERENCES,
    });
  }
  throw new Error(`no browser "${browser}" (chromium or firefox)`);
}

async function pointer(page, steps) {
  for (const [kind, x, y] of steps) {
    if (kind === "move") {
      await page.mouse.move(Math.round(x), Math.round(y));
    } else if (kind === "down") {
      await page.mouse.down();
    } else {
      await page.mouse.up();
    }
  }
}

function requests(page) {
  return {
    open: async ({ url }) => {
      await page.goto(url, { waitUntil: "load" });
      return null;
    },
    // A string, so that the page's own rules on scripts do not apply to it;
    // undefined comes back as null.
    call: ({ body, args }) =>
      page.evaluate(`(async function () {\n${body}\n}).apply(null, ${JSON.stringify(args)})
                     .then((value) => value === undefined ? null : value)`),
    pointer: async ({ steps }) => {
      await pointer(page, steps);
      return null;
    },
    keys: async ({ text }) => {
      await page.keyboard.type(text);
      return null;
    },
    screenshot: () => page.screenshot({ encoding: "base64", type: "png" }),
  };
}

async function answer(handlers, line) {
  try {
    const request = JSON.parse(line);
    const handler = handlers[request.do];
    if (handler === undefined) {
      throw new Error(`no request "${request.do}"`);
    }
    return { value: await handler(request) };
  } catch (failure) {
    return { error: String(failure?.stack ?? failure) };
  }
}

async function serve(browserName, binary, profile, width, height) {
  const browser = await launch(browserName, binary, profile, width, height);
  try {
    const [page] = await browser.pages();
    page.setDefaultTimeout(CALL_TIMEOUT_MS);
    const handlers = requests(page);
    process.stdout.write(`${JSON.stringify({ value: "ready" })}\n`);
    for await (const line of createInterface({ input: process.stdin })) {
      process.stdout.write(`${JSON.stringify(await answer(handlers, line))}\n`);
    }
  } finally {
    await browser.close();
  }
}

async function oneShot(browser, binary, profile, width, height, url, png) {
  let args;
  if (browser === "chromium") {
    args = ["--headless", ...CHROMIUM_FLAGS, `--user-data-dir=${profile}`,
      `--window-size=${width},${height}`, `--screenshot=${png}`, ...sandboxFlags(), url];
  } else if (browser === "firefox") {
    const lines = Object.entries(FIREFOX_PREFERENCES).map(
      ([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`);
    await writeFile(join(profile, "user.js"), lines.join(""));
    args = ["--headless", "--no-remote", "--profile", profile, "--window-size",
      `${width},${height}`, "--screenshot", png, url];
  } else {
    throw new Error(`no browser "${browser}" (chromium or firefox)`);
  }
  await promisify(execFile)(binary, args, { timeout: CALL_TIMEOUT_MS });
}

const [command, browser, binary, profile, width, height, ...rest] = process.argv.slice(2);
const size = [Number(width), Number(height)];
if (command === "serve") {
  await serve(browser, binary, profile, ...size);
} else if (command === "one-shot") {
  await oneShot(browser, binary, profile, ...size, ...rest);
} else {
  throw new Error(`no command "${command}" (serve or one-shot)`);
}
