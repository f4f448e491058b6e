// The three programs' web pages as a user sees them: served by scripts/serve-web.sh,
// opened in headless Chromium (Debian's, driven over the DevTools protocol by
// puppeteer-core), read back from screenshots. The same checks as the X11 end-to-end
// test: the panel lines read from the glyphs, only the program's colours in the
// world, the step line moving; then the page's controls (pause, step, speed,
// restart), a key, a click and a touch reaching the windowed programs while the
// browser keeps its own keys, the window fitting small and large viewports and
// staying sharp on a 2x screen, a tab in the background held and drawn again, a page
// on a plain static host isolating itself, and a run-time error shown in the page.
//
//   node pages_test.js SITE_DIR BUILD_DIR
// SITE_DIR: the pages of scripts/build-web.sh; BUILD_DIR: the emscripten build (its
// tests/web/web_glyphs.js prints the programs' glyphs, tests/runtime/runtime_failure.js fails).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const harness = require('./page_harness.js');
const {serve, eventually, decodePng, shootCanvas: shoot} = harness;

const [siteDir, buildDir] = process.argv.slice(2).map((p) => path.resolve(p));
const node = [process.execPath, '--no-experimental-fetch'];

// ---- The programs' pictures ---------------------------------------------------------

// The programs' own glyphs, as fonts/ builds them in.
const fonts = JSON.parse(execFileSync(node[0], [...node.slice(1), path.join(buildDir, 'tests/web/web_glyphs.js')]));

// Reads up to `maxChars` characters drawn in colour `fg`, the first cell's top-left corner
// at (x, y): each cell matched against the glyphs, pixels of colour `fg` being set.
// Reading stops at the first cell that matches no glyph; trailing blanks are dropped.
function readText(image, x, y, maxChars, font, fg) {
  let text = '';
  for (let i = 0; i < maxChars; ++i) {
    const cx = x + i * font.width;
    if (cx < 0 || y < 0 || cx + font.width > image.width || y + font.height > image.height) break;
    let match = null;
    for (let c = 0x20; c < 0x7F && match === null; ++c) {
      const rows = font.rows[c];
      let same = true;
      for (let r = 0; r < font.height && same; ++r) {
        for (let col = 0; col < font.width && same; ++col) {
          same = (image.at(cx + col, y + r) === fg) === ((rows[r] >> (7 - col) & 1) === 1);
        }
      }
      if (same) match = String.fromCharCode(c);
    }
    if (match === null) break;
    text += match;
  }
  return text.replace(/ +$/, '');
}

// True colours of the windowed programs and entries 0, 2, 1, 4, 14, 15 of morvane's palette.
const trueColours = {dead: 0x000000, normal: 0x008000, still: 0xFF0000, cycling: 0x0000FF, moving: 0x00FFFF, text: 0x000000};
const paletteColours = {dead: 0x000000, normal: 0x00A800, still: 0xA80000, cycling: 0x0000A8, moving: 0x54FCFC, text: 0xFCFCFC};

// What tells the programs apart on screen (width 0: the screen's usable area).
const programs = [
  {name: 'morvane_display', width: 500, height: 500, gro: 200, firstPixel: 1, panelX: 210, panelBase: 200, lineStep: 20, font: fonts.vga16, colours: trueColours, structures: true, windowed: true},
  {name: 'morvane_display2', width: 800, height: 600, gro: 600, firstPixel: 0, panelX: 610, panelBase: 600, lineStep: 20, font: fonts.vga16, colours: trueColours, structures: false, windowed: true},
  {name: 'morvane', width: 0, height: 0, gro: 200, firstPixel: 1, panelX: 210, panelBase: 200, lineStep: 10, font: fonts.vga8, colours: paletteColours, structures: true, windowed: false},
];

const panelLine = (image, p, K) => readText(image, p.panelX, p.panelBase - p.lineStep * K, 30, p.font, p.colours.text);

// The number a state line (4: step, 3: life, 1: end) shows when it is wholly drawn, else null.
function shownNumber(image, p, K) {
  const label = {4: 'step   :', 3: 'life   :', 1: 'end    :'}[K];
  const line = panelLine(image, p, K);
  return line.startsWith(label) && /^-?\d+$/.test(line.slice(8)) ? Number(line.slice(8)) : null;
}

// The live share line 2 must show beside a life line of `same` cells.
function shareLine(same, gro) {
  const share = Math.floor(same * 10000 / (gro * gro));
  return 'lifepro:' + Math.floor(share / 100) + '.' + String(share % 100).padStart(2, '0') + '%';
}

// The window at its size with a whole panel (a shot may catch a panel half drawn).
function wholePanel(image, p, size) {
  if (!image || image.width !== size.width || image.height !== size.height) return false;
  if (panelLine(image, p, 10) !== 'size   :' + p.gro) return false;
  const same = shownNumber(image, p, 3);
  return shownNumber(image, p, 4) !== null && same !== null && shownNumber(image, p, 1) !== null &&
         panelLine(image, p, 2) === shareLine(same, p.gro);
}

function worldPixels(image, p) {
  const world = [];
  for (let y = p.firstPixel; y < p.firstPixel + p.gro; ++y) {
    for (let x = p.firstPixel; x < p.firstPixel + p.gro; ++x) world.push(image.at(x, y));
  }
  return world;
}

const worldShown = (image, p) => worldPixels(image, p).some((c) => c !== p.colours.dead);

function expectPanel(image, p) {
  assert.equal(panelLine(image, p, 10), 'size   :' + p.gro);
  assert.equal(panelLine(image, p, 9), 'outstep:2');
  assert.equal(panelLine(image, p, 8), 'txtstep:2');
  assert.equal(panelLine(image, p, 7), 'edge   :true');
  assert.equal(panelLine(image, p, 6), 'random :true/10/0');
  assert.equal(panelLine(image, p, 5), 'rules  :002100000');
  for (const K of [4, 3, 1]) assert.notEqual(shownNumber(image, p, K), null, panelLine(image, p, K));
  assert.match(panelLine(image, p, 2), /^lifepro:\d+\.\d\d%$/);
}

// Only the program's colours in the world, live cells (and structures where painted)
// among them, nothing between the world and the panel nor in row and column 0 when unused.
function expectWorld(image, p) {
  const c = p.colours;
  const allowed = new Set(p.structures ? [c.dead, c.normal, c.still, c.cycling, c.moving] : [c.dead, c.normal]);
  let normal = 0, structure = 0;
  for (const colour of worldPixels(image, p)) {
    assert.ok(allowed.has(colour), `${p.name}: colour ${colour.toString(16)} in the world`);
    normal += colour === c.normal;
    structure += colour === c.still || colour === c.cycling || colour === c.moving;
  }
  assert.ok(normal > 0, 'no plain live cell');
  if (p.structures) assert.ok(structure > 0, 'no structure painted');
  for (let y = 0; y < p.gro; ++y) {
    for (let x = p.firstPixel + p.gro; x < p.panelX; ++x) assert.equal(image.at(x, y), c.dead, `${x},${y}`);
  }
  if (p.firstPixel === 0) return;
  for (let i = 0; i <= p.gro; ++i) {
    assert.equal(image.at(0, i), c.dead, `column 0, row ${i}`);
    assert.equal(image.at(i, 0), c.dead, `row 0, column ${i}`);
  }
}

// ---- The server, the browser, the pages ----------------------------------------------

let browser, site, plainSite;
const opened = [];  // pages, with what they wrote on the console

// Opens `url` in a new tab (harness.open) of `context` (default: the browser's), and
// keeps it for pageOf().
async function open(url, viewport = undefined, context = browser) {
  const page = await harness.open(context, url, viewport);
  opened.push(page);
  return page;
}

// The tab of program `p` a test before opened (or a new one), in front: a browser draws
// no tab in the background, so no screenshot of one ever comes.
async function pageOf(p) {
  const page = opened.find((o) => !o.isClosed() && o.url().endsWith(p.name + '.html')) ||
               await open(site.base + p.name + '.html');
  await page.bringToFront();
  return page;
}

const statusText = (page) => page.$eval('#morvane-status', (s) => (s.hidden ? '' : s.textContent));

// The client size the program's window should have on this page: morvane's fills the
// windows' place across (inside its padding) and down to the bottom of the viewport.
async function expectedSize(page, p) {
  if (p.width) return {width: p.width, height: p.height};
  return page.evaluate(() => {
    const place = document.getElementById('morvane-windows');
    const style = getComputedStyle(place);
    return {
      width: place.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
      height: innerHeight - Math.round(place.getBoundingClientRect().top + scrollY),
    };
  });
}

// A screenshot with a whole panel once the world shows.
async function shotWithWorld(page, p) {
  const size = await expectedSize(page, p);
  let image = null;
  await eventually(async () => {
    image = await shoot(page);
    return wholePanel(image, p, size) && worldShown(image, p);
  });
  assert.ok(wholePanel(image, p, size), `${p.name}: no whole panel of the size ${size.width}x${size.height} ` +
            `(${image && image.width}x${image && image.height}); status: ${await statusText(page)}`);
  return image;
}

// Waits until a whole panel shows a step other than `step` (a stagnated world swings between two).
async function expectStepMoves(page, p, step) {
  const size = await expectedSize(page, p);
  let later = null;
  const moved = await eventually(async () => {
    const image = await shoot(page);
    if (!wholePanel(image, p, size)) return false;
    later = shownNumber(image, p, 4);
    return later !== step;
  });
  assert.ok(moved, `${p.name}: the step line stays at ${step}`);
  return later;
}

test.before(async () => {
  site = await serve(siteDir);
  plainSite = await serve(siteDir, '--no-isolation');
  browser = await harness.launch();
});

test.after(async () => {
  if (browser) await browser.close();
  if (site) site.stop();
  if (plainSite) plainSite.stop();
});

test('the index page links each program with a line saying what it is', async () => {
  const page = await open(site.base + 'index.html');
  const links = await page.$$eval('li', (items) => items.map((li) => [li.querySelector('a').getAttribute('href'), li.textContent]));
  assert.deepEqual(links.map((l) => l[0]), ['morvane.html', 'morvane_display.html', 'morvane_display2.html']);
  for (const [, text] of links) assert.match(text, /: The Life engine in .{40,}/);
  await page.close();
});

for (const p of programs) {
  test(`${p.name}: the world and the panel show, and the step moves`, async () => {
    const page = await open(site.base + p.name + '.html');
    assert.match(await page.$eval('#morvane-about', (e) => e.textContent), /^The Life engine in /);
    const first = await shotWithWorld(page, p);
    expectPanel(first, p);
    expectWorld(first, p);
    await expectStepMoves(page, p, shownNumber(first, p, 4));
    assert.equal(await statusText(page), '');
    assert.deepEqual(page.errors, []);
  });
}

for (const p of programs.filter((q) => q.windowed)) {
  test(`${p.name}: a click, a turn of the wheel and a key reach the program`, async () => {
    const page = await pageOf(p);
    await shotWithWorld(page, p);  // the program runs
    const last = () => page.evaluate(() => [0, 1, 2].map((f) => Module._morvane_last_message(f)));
    const cursor = () => page.$eval('canvas', (c) => c.style.cursor);
    assert.equal(await cursor(), 'none', 'the cursor before the pointer came');
    const focused = () => page.evaluate(() => document.activeElement === document.querySelector('canvas'));
    assert.equal(await focused(), false, 'the canvas took the keyboard before it was clicked');
    const box = await (await page.$('canvas')).boundingBox();
    await page.mouse.click(box.x + 123, box.y + 45);
    assert.equal(await focused(), true, 'a click gave the canvas no keyboard');
    const WM_LBUTTONUP = 0x0202, WM_MOUSEWHEEL = 0x020A, WM_KEYUP = 0x0101;
    assert.ok(await eventually(async () => {
      const [message, wParam, lParam] = await last();
      return message === WM_LBUTTONUP && wParam === 0 && lParam === (45 << 16 | 123);
    }, 10000), `the click at 123,45 did not reach the program: last message ${await last()}`);
    assert.equal(await cursor(), 'default', 'the program set no arrow cursor over its window');
    await page.mouse.wheel({deltaY: -100});  // one notch away from the user
    assert.ok(await eventually(async () => {
      const [message, wParam] = await last();
      return message === WM_MOUSEWHEEL && wParam === 120 << 16;
    }, 10000), `the wheel's turn did not reach the program: last message ${await last()}`);
    await page.keyboard.press('K');
    assert.ok(await eventually(async () => {
      const [message, wParam] = await last();
      return message === WM_KEYUP && wParam === 0x4B;
    }, 10000), `the key K did not reach the program: last message ${await last()}`);
    // The browser's own keys: seen after the canvas's handlers, none cancelled; Tab
    // takes the keyboard out of the canvas.
    await page.evaluate(() => {
      window.keysSeen = [];
      addEventListener('keydown', (e) => keysSeen.push([e.key, e.ctrlKey, e.defaultPrevented]));
    });
    await page.keyboard.down('Control');
    await page.keyboard.press('f');
    await page.keyboard.up('Control');
    await page.keyboard.press('F11');
    await page.keyboard.press('Tab');
    assert.deepEqual(await page.evaluate(() => keysSeen.filter((k) => k[0] !== 'Control')),
                     [['f', true, false], ['F11', false, false], ['Tab', false, false]]);
    assert.equal(await focused(), false, 'Tab left the keyboard in the canvas');
    assert.deepEqual(page.errors, []);
  });
}

// Clicks the page's control `id` (pause, step, restart, ...) once it can be used.
async function control(page, id) {
  const button = await page.waitForSelector(`#morvane-${id}:not([disabled])`);
  await button.click();
}

// The step a whole panel shows now (stepping a paused program until one shows).
async function pausedStep(page, p) {
  const size = await expectedSize(page, p);
  let image = null;
  for (let i = 0; i < 20 && !wholePanel(image, p, size); ++i) {
    await control(page, 'step');
    await new Promise((r) => setTimeout(r, 300));
    image = await shoot(page);
  }
  assert.ok(wholePanel(image, p, size), `${p.name}: no whole panel after 20 steps`);
  return shownNumber(image, p, 4);
}

const passes = (page) => page.evaluate(() => morvaneWeb.passes());

for (const p of programs) {
  test(`${p.name}: pause holds the step, two steps move it by exactly two, resume runs on`, async () => {
    const page = await open(site.base + p.name + '.html');
    await control(page, 'pause');  // as soon as the program can be paused, before it stagnates
    const step = await pausedStep(page, p);
    const held = await passes(page);
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(shownNumber(await shoot(page), p, 4), step, 'the step moved while paused');
    assert.equal(await passes(page), held, 'passes were made while paused');
    assert.match(await page.$eval('#morvane-state', (e) => e.textContent), /^Paused/);
    await control(page, 'step');
    await page.keyboard.press('n');  // the page's key for one step (the keyboard is not in the window)
    assert.ok(await eventually(async () => shownNumber(await shoot(page), p, 4) === step + 2, 5000),
              `two steps from ${step} show ${shownNumber(await shoot(page), p, 4)}`);
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(shownNumber(await shoot(page), p, 4), step + 2, 'the program ran on after two steps');
    assert.equal(await passes(page), held + 2);
    await page.keyboard.press('p');  // resume
    await expectStepMoves(page, p, step + 2);
    assert.match(await page.$eval('#morvane-state', (e) => e.textContent), /^Running/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('the slowest speed makes about one pass a second; restart gives a new world at the same speed', async () => {
  const p = programs[0];
  const page = await open(site.base + p.name + '.html');
  const before = worldPixels(await shotWithWorld(page, p), p);
  await page.select('#morvane-speed', '1');
  await new Promise((r) => setTimeout(r, 1200));
  const from = await passes(page);
  await new Promise((r) => setTimeout(r, 4000));
  const made = await passes(page) - from;
  assert.ok(made >= 3 && made <= 5, `${made} passes in 4 s at one pass a second`);
  await Promise.all([page.waitForNavigation(), control(page, 'restart')]);
  assert.equal(await page.$eval('#morvane-speed', (e) => e.value), '1', 'the speed was not kept');
  const after = worldPixels(await shotWithWorld(page, p), p);
  const same = after.filter((c, i) => c === before[i]).length;
  assert.ok(same < after.length * 0.95, `the restarted world is the old one (${same} of ${after.length} pixels the same)`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The whole window (its canvas, scaled) within the viewport, its picture the size the
// program asked for and not stretched; at a phone's size a touch is a click of the left
// button where it touched.
for (const viewport of [{width: 450, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
                        {width: 1920, height: 1080}]) {
  for (const p of programs) {
    test(`${p.name}: at ${viewport.width} x ${viewport.height} the whole window shows on screen`, async () => {
      const page = await open(site.base + p.name + '.html', viewport);
      await page.waitForFunction(() => document.querySelector('canvas') && morvanePage.shown, {timeout: 30000});
      const shown = await page.$eval('canvas', (c) => {
        const r = c.getBoundingClientRect();
        return {width: c.width, height: c.height, left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                viewWidth: innerWidth, viewHeight: innerHeight};
      });
      if (p.width) assert.deepEqual([shown.width, shown.height], [p.width, p.height]);
      assert.ok(shown.left >= 0 && shown.top >= 0 && shown.right <= shown.viewWidth && shown.bottom <= shown.viewHeight,
                `the window lies at ${JSON.stringify(shown)}`);
      const scale = (shown.right - shown.left) / shown.width;
      assert.ok(Math.abs((shown.bottom - shown.top) - shown.height * scale) < 1, `stretched: ${JSON.stringify(shown)}`);
      if (viewport.hasTouch && p.windowed) {
        await page.touchscreen.tap(shown.left + 100 * scale + scale / 2, shown.top + 50 * scale + scale / 2);
        const WM_LBUTTONUP = 0x0202;
        const last = () => page.evaluate(() => [0, 1, 2].map((f) => Module._morvane_last_message(f)));
        assert.ok(await eventually(async () => {
          const [message, , lParam] = await last();
          return message === WM_LBUTTONUP && lParam === (50 << 16 | 100);
        }, 10000), `the touch at 100,50 did not reach the program as a click: last message ${await last()}`);
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
}

// On a screen of two device pixels a CSS pixel each window pixel is a sharp 2 x 2
// square: the screenshot holds the canvas's own pixels only (no smoothing).
for (const p of programs) {
  test(`${p.name}: on a 2x screen each window pixel shows as a sharp square`, async () => {
    const page = await open(site.base + p.name + '.html', {width: 1024, height: 768, deviceScaleFactor: 2});
    await page.waitForFunction(() => document.querySelector('canvas') && morvanePage.shown, {timeout: 30000});
    await control(page, 'pause');
    await new Promise((r) => setTimeout(r, 500));  // the last picture drawn
    const canvas = await page.$('canvas');
    const own = await canvas.evaluate((c) => Array.from(new Uint32Array(
        c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer), (v) => v & 0xFFFFFF));
    const size = await canvas.evaluate((c) => [c.width, c.height]);
    const image = decodePng(Buffer.from(await canvas.screenshot({type: 'png'})));
    assert.deepEqual([image.width, image.height], [size[0] * 2, size[1] * 2]);
    let differ = 0;
    for (let y = 0; y < image.height; ++y) {
      for (let x = 0; x < image.width; ++x) differ += image.at(x, y) !== own[(y >> 1) * size[0] + (x >> 1)];
    }
    assert.equal(differ, 0, `${differ} screen pixels are not their window pixel's colour`);
    await page.close();
  });
}

test('a tab in the background holds the program, and comes back drawn whole and running', async () => {
  const p = programs[0];
  const page = await pageOf(p);
  const before = shownNumber(await shotWithWorld(page, p), p, 4);
  const visibility = () => page.evaluate(() => document.visibilityState);
  // Another tab in front: the program is held.
  const other = await browser.newPage();
  await other.bringToFront();
  assert.equal(await visibility(), 'hidden');
  await new Promise((r) => setTimeout(r, 300));
  const held = await passes(page);
  await new Promise((r) => setTimeout(r, 1000));
  assert.equal(await passes(page), held, 'the program ran on in a hidden tab');
  // What the browser may do to a tab in the background a while: drop what its canvas
  // showed, freeze it (no refreshes, timers or tasks), then wake it when it is brought back.
  await page.$eval('canvas', (c) => { c.width = c.width; });
  const devtools = await page.createCDPSession();
  await devtools.send('Page.setWebLifecycleState', {state: 'frozen'});
  await new Promise((r) => setTimeout(r, 1000));
  await devtools.send('Page.setWebLifecycleState', {state: 'active'});
  await page.bringToFront();
  await other.close();
  assert.equal(await visibility(), 'visible');
  // The lines the program drew once, at its start, show again: the window was drawn whole.
  const back = await shotWithWorld(page, p);
  expectPanel(back, p);
  expectWorld(back, p);
  await expectStepMoves(page, p, before);
  assert.ok(await passes(page) > held, 'the program did not go on');
  assert.equal(await statusText(page), '');
});

// A page on a host that sends no isolation headers, in a browser of its own (no
// service worker from another test), with the navigations of its tab counted.
async function openOnPlainHost(program, prepare = async () => {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await prepare(page);
  page.loads = 0;
  page.on('framenavigated', (frame) => { if (frame === page.mainFrame()) ++page.loads; });
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  await page.setViewport({width: 1024, height: 768});
  await page.goto(plainSite.base + program + '.html');
  return {page, context};
}

test('a page on a plain static host isolates itself through its service worker and runs after one reload', async () => {
  const p = programs[0];
  const {page, context} = await openOnPlainHost(p.name);
  try {
    assert.ok(await eventually(async () => page.evaluate(() => self.crossOriginIsolated).catch(() => false), 20000),
              'the page never became cross-origin isolated');
    const image = await shotWithWorld(page, p);
    expectPanel(image, p);
    assert.equal(page.loads, 2, 'the page loaded other than twice');
    assert.equal(await statusText(page), '');
  } finally {
    await context.close();
  }
});

test('a page that cannot be isolated says why the program cannot run, and reloads only once', async () => {
  // A browser whose service workers never see the page's requests.
  const {page, context} = await openOnPlainHost('morvane_display', async (page) => {
    const devtools = await page.createCDPSession();
    await devtools.send('Network.enable');
    await devtools.send('Network.setBypassServiceWorker', {bypass: true});
  });
  try {
    assert.ok(await eventually(async () => /threads cannot run/.test(await statusText(page).catch(() => '')), 20000),
              await statusText(page));
    assert.match(await statusText(page), /not cross-origin isolated.*service worker.*Cross-Origin-Opener-Policy/s);
    assert.equal(await page.evaluate(() => self.crossOriginIsolated), false);
    assert.equal(await page.$('canvas'), null);
    await new Promise((r) => setTimeout(r, 1000));
    assert.ok(page.loads <= 2, `the page loaded ${page.loads} times`);
  } finally {
    await context.close();
  }
});

test('a run-time error shows in the page and on the console, and the program stops', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-web-'));
  const failure = path.join(buildDir, 'tests/runtime/runtime_failure');
  for (const ext of ['.js', '.wasm', '.worker.js']) fs.copyFileSync(failure + ext, path.join(folder, 'runtime_failure' + ext));
  for (const file of ['page.js', 'morvane.css']) fs.copyFileSync(path.join(siteDir, file), path.join(folder, file));
  fs.writeFileSync(path.join(folder, 'index.html'),
                   '<!doctype html><link rel="icon" href="data:,"><div id="morvane-status" hidden></div>' +
                   '<script src="page.js"></script><script>morvanePage.start("runtime_failure", ["range"]);</script>');
  const server = await serve(folder);
  try {
    const page = await open(server.base + 'index.html');
    assert.ok(await eventually(async () => /stopped/.test(await statusText(page)), 20000), await statusText(page));
    assert.match(await statusText(page), /^Runtime error 201 at \$[0-9A-F]+\nruntime_failure stopped \(exit status 201\)\.$/);
    assert.ok(page.errors.some((e) => /^Runtime error 201 at \$[0-9A-F]+$/.test(e)), page.errors.join('\n'));
    await page.close();
  } finally {
    server.stop();
    fs.rmSync(folder, {recursive: true});
  }
});
