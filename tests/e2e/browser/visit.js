// The user's browser in the end-to-end tests: headless Chromium opens one address, as the
// desktop's opener would, and tells what happened there.
//
//   node visit.js <url> [--until <url prefix>] [--timeout <ms>]
//
// Prints one JSON object: "navigations" (every address that the top frame was sent to, in
// order, the start included, also those of schemes the browser cannot open, such as a deep
// link), "until" (the first of them that begins with the prefix, or null), "url" and "text"
// (the page's address and visible text at the end). Exits 0 once a navigation matches the
// prefix, or, without --until, once the page has loaded and gone quiet; 1 on time-out (the
// JSON is printed all the same); 2 on a usage error.
"use strict";

const { chromium } = require("playwright-core");

const CHROMIUM = "/usr/bin/chromium";
const USAGE = "usage: node visit.js <url> [--until <url prefix>] [--timeout <ms>]\n";

function options(argv) {
    const found = { url: null, until: null, timeout: 30000 };
    for (let i = 0; i < argv.length; i += 1) {
        if (argv[i] === "--until") {
            found.until = argv[++i];
        } else if (argv[i] === "--timeout") {
            found.timeout = Number(argv[++i]);
        } else if (found.url === null) {
            found.url = argv[i];
        } else {
            return null;
        }
    }
    return found.url && found.until !== undefined && found.timeout > 0 ? found : null;
}

// The browser is not closed: leaving the process ends it at once (playwright kills what it
// launched), where a polite close takes seconds.
async function visit({ url, until, timeout }) {
    const browser = await chromium.launch({ executablePath: CHROMIUM });
    // The stand-in's certificate comes from the test's own CA, which Chromium's store does not
    // hold.
    const context = await browser.newContext({ ignoreHTTPSErrors: true });
    const page = await context.newPage();
    const navigations = [];
    let matched = null;
    let settle;
    const done = new Promise((resolve) => {
        settle = resolve;
    });
    page.on("request", (request) => {
        if (!request.isNavigationRequest() || request.frame() !== page.mainFrame()) {
            return;
        }
        navigations.push(request.url());
        if (until && matched === null && request.url().startsWith(until)) {
            matched = request.url();
            settle(true);
        }
    });
    const timer = setTimeout(() => settle(false), timeout);
    await page.goto(url, { timeout }).catch(() => {});
    if (!until) {
        await page.waitForLoadState("networkidle", { timeout }).catch(() => {});
        settle(true);
    }
    const reached = await done;
    clearTimeout(timer);
    const text = await page.evaluate(() => document.body.innerText).catch(() => "");
    return { reached, report: { navigations, until: matched, url: page.url(), text } };
}

async function main() {
    const chosen = options(process.argv.slice(2));
    if (!chosen) {
        process.stderr.write(USAGE);
        return 2;
    }
    const { reached, report } = await visit(chosen);
    process.stdout.write(JSON.stringify(report) + "\n");
    return reached ? 0 : 1;
}

main().then(
    (status) => process.exit(status),
    (error) => {
        process.stderr.write(String(error && error.stack ? error.stack : error) + "\n");
        process.exit(2);
    },
);
