// What the page tests share: a server of a folder of pages (scripts/serve-web.sh),
// headless Chromium (Debian's, driven over the DevTools protocol by puppeteer-core),
// a tab that keeps its console's errors, and waiting for a condition.
'use strict';
const {spawn} = require('node:child_process');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');

// Starts a server of `folder` (scripts/serve-web.sh, on a free port); resolves to
// {base, stop()} once it prints its address, `base` the folder's URL.
function serve(folder, ...options) {
  const server = spawn(path.join(root, 'scripts/serve-web.sh'), [folder, '0', ...options],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`serve-web.sh ${folder} ended (status ${code})`)));
    server.stdout.once('data', (line) => resolve({
      base: String(line).trim().replace(/index\.html$/, ''),
      stop: () => server.kill(),
    }));
  });
}

// Headless Chromium ($MORVANE_CHROMIUM, else Debian's).
function launch() {
  return puppeteer.launch({
    executablePath: process.env.MORVANE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    protocolTimeout: 60000,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
  });
}

// Opens `url` in a new tab of `browser` (or of a browser context) with `viewport` (default
// 1024 by 768); the tab keeps in `errors` what the page wrote on the console as errors
// and the exceptions nothing caught.
async function open(browser, url, viewport = {width: 1024, height: 768}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(url);
  return page;
}

// Asks `done()` every 50 ms until it holds (true) or `ms` have passed (false).
async function eventually(done, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await done()) return true;
    if (Date.now() > end) return false;
    await new Promise((r) => setTimeout(r, 50));
  }
}

module.exports = {serve, launch, open, eventually};
