// What the page tests share: a server of a folder of pages (scripts/serve-web.sh),
// headless Chromium (Debian's, driven over the DevTools protocol by puppeteer-core),
// a tab that keeps its console's errors, and waiting for a condition.
'use strict';
const {spawn} = require('node:child_process');
const path = require('node:path');
const {PNG} = require('pngjs');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');

// Starts a server of `folder` (scripts/serve-web.sh, on a free port); resolves to
// {address, base, stop()} once it prints its address, `base` the folder's URL.
function serve(folder, ...options) {
  const server = spawn(path.join(root, 'scripts/serve-web.sh'), [folder, '0', ...options],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.on('exit', (status) => reject(new Error(`serve-web.sh ${folder} ended with status ${status}`)));
    server.stdout.once('data', (line) => resolve({
      address: String(line).trim(),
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

// A PNG as {width, height, at(x, y)} with colours 0x00BBGGRR, like the programs'.
function decodePng(png) {
  const {width, height, data} = PNG.sync.read(png);
  return {
    width,
    height,
    at(x, y) {
      const i = (y * width + x) * 4;
      return data[i] | data[i + 1] << 8 | data[i + 2] << 16;
    },
  };
}

// The canvas of the program's (first) window as the page shows it, from a screenshot;
// null without one.
async function shootCanvas(page) {
  const canvas = await page.$('canvas');
  if (!canvas) return null;
  return decodePng(Buffer.from(await canvas.screenshot({type: 'png'})));
}

// The canvas of the program's (first) window as the page shows it, pixel (x, y) of the
// window read at the middle of the screen pixels that show it (the page scales it);
// null without one.
async function shootWindow(page) {
  const canvas = await page.$('canvas');
  if (!canvas) return null;
  const [width, height] = await canvas.evaluate((c) => [c.width, c.height]);
  const shot = decodePng(Buffer.from(await canvas.screenshot({type: 'png'})));
  const sx = shot.width / width, sy = shot.height / height;
  return {width, height, at: (x, y) => shot.at(Math.floor((x + 0.5) * sx), Math.floor((y + 0.5) * sy))};
}

module.exports = {serve, launch, open, eventually, decodePng, shootCanvas, shootWindow};
