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
const {serve, eventually, decodePng, shootWindow: shoot} = harness;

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

// What tells the programs apart on screen (morvane's window: the screen its page offers).
const programs = [
  {name: 'morvane_display', width: 500, height: 500, gro: 200, firstPixel: 1, panelX: 210, panelBase: 200, lineStep: 20, font: fonts.vga16, colours: trueColours, structures: true, windowed: true},
  {name: 'morvane_display2', width: 800, height: 600, gro: 600, firstPixel: 0, panelX: 610, panelBase: 600, lineStep: 20, font: fonts.vga16, colours: trueColours, structures: false, windowed: true},
  {name: 'morvane', width: 352, height: 212, gro: 200, firstPixel: 1, panelX: 210, panelBase: 200, lineStep: 10, font: fonts.vga8, colours: paletteColours, structures: true, windowed: false},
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

// The ten panel lines read from a screenshot, top line first.
const panelLines = (image, p) => [10, 9, 8, 7, 6, 5, 4, 3, 2, 1].map((K) => panelLine(image, p, K));

// The window's lines of text as the page lists them under the windows.
const listedText = (page) => page.$eval('.morvane-text', (t) => (t.hidden ? '' : t.textContent));

// A screenshot with a whole panel once the world shows.
async function shotWithWorld(page, p) {
  const size = {width: p.width, height: p.height};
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
  const size = {width: p.width, height: p.height};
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

// What a search engine and a screen reader take from a page: its description, and all
// but the header in a main landmark.
async function expectMarkup(page) {
  assert.ok((await page.$eval('meta[name=description]', (m) => m.content)).length > 40, 'no description');
  assert.equal((await page.$$('main')).length, 1, 'no main landmark');
}

test('the index page links each program with a line saying what it is', async () => {
  const page = await open(site.base + 'index.html');
  await expectMarkup(page);
  const links = await page.$$eval('li', (items) => items.map((li) => [li.querySelector('a').getAttribute('href'), li.textContent]));
  assert.deepEqual(links.map((l) => l[0]), ['morvane.html', 'morvane_display.html', 'morvane_display2.html']);
  for (const [, text] of links) assert.match(text, /: The Life engine in .{40,}/);
  await page.close();
});

for (const p of programs) {
  test(`${p.name}: the world and the panel show, and the step moves`, async () => {
    const page = await open(site.base + p.name + '.html');
    assert.match(await page.$eval('#morvane-about', (e) => e.textContent), /^The Life engine in /);
    await expectMarkup(page);
    const first = await shotWithWorld(page, p);
    // The window: a named application (it takes the keys) described by its listed text.
    const canvas = await page.$eval('canvas', (c) => [c.getAttribute('role'), c.getAttribute('aria-label'),
                                                      document.getElementById(c.getAttribute('aria-describedby')).className]);
    assert.deepEqual([canvas[0], canvas[2]], ['application', 'morvane-text']);
    assert.match(canvas[1], new RegExp('^' + p.name + ': '));
    // morvane's page starts a run at 60 passes a second (at its own pace a run is over in
    // a second or two); the windowed programs' at their own pace.
    assert.equal(await page.$eval('#morvane-speed', (e) => e.value), p.name === 'morvane' ? '60' : '0');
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
    const WM_LBUTTONUP = 0x0202, WM_MOUSEWHEEL = 0x020A, WM_MOUSEHWHEEL = 0x020E, WM_KEYUP = 0x0101;
    // Before the click the wheel over the window is the page's: it scrolls.
    const before = await (await page.$('canvas')).boundingBox();
    await page.mouse.move(before.x + 50, before.y + 50);
    await page.mouse.wheel({deltaY: 100});
    assert.ok(await eventually(() => page.evaluate(() => scrollY > 0), 5000), 'the wheel over the window did not scroll the page');
    assert.notEqual((await last())[0], WM_MOUSEWHEEL, 'the program took the wheel without the focus');
    await page.evaluate(() => scrollTo(0, 0));
    const box = await (await page.$('canvas')).boundingBox();
    const frame = () => page.$eval('.morvane-window', (w) => getComputedStyle(w).backgroundColor);
    assert.equal(await frame(), 'rgba(0, 0, 0, 0)', 'a frame shows round the window before it has the focus');
    await page.mouse.click(box.x + 123, box.y + 45);
    assert.equal(await focused(), true, 'a click gave the canvas no keyboard');
    assert.notEqual(await frame(), 'rgba(0, 0, 0, 0)', 'no frame shows that the window has the focus');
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
    await page.mouse.wheel({deltaX: 100});  // one notch to the right
    assert.ok(await eventually(async () => {
      const [message, wParam] = await last();
      return message === WM_MOUSEHWHEEL && wParam === 120 << 16;
    }, 10000), `the sideways turn did not reach the program as one to the right: last message ${await last()}`);
    assert.equal(await page.evaluate(() => scrollY), 0, 'the page scrolled under the focused window');
    await page.keyboard.press('K');
    assert.ok(await eventually(async () => {
      const [message, wParam] = await last();
      return message === WM_KEYUP && wParam === 0x4B;
    }, 10000), `the key K did not reach the program: last message ${await last()}`);
    // A drag let go where the page cannot see it ends for the program all the same, each
    // way at once, with no move after it: let go off the window (the canvas holds the
    // pointer's capture), while the tab was in the background, while the browser window
    // had lost the focus (a blur: a headless browser has no other window to take it), and
    // never heard at all (the next move shows the button up).
    const WM_LBUTTONDOWN = 0x0201, WM_MOUSEMOVE = 0x0200, MK_LBUTTON = 1;
    const hears = async (message, what) => assert.ok(await eventually(async () => {
      const [m, w] = await last();
      return m === message && (w & MK_LBUTTON) === 0;
    }, 10000), `${what}: last message ${await last()}`);
    const [x, y] = [box.x + 100, box.y + 100];
    const press = async () => {
      await page.mouse.move(x, y);
      await page.mouse.down();
      assert.ok(await eventually(async () => (await last())[0] === WM_LBUTTONDOWN, 10000), `no press: ${await last()}`);
    };
    await press();
    await page.mouse.move(box.x + box.width + 40, y + 20, {steps: 4});
    await page.mouse.up();
    await hears(WM_LBUTTONUP, 'let go off the window');
    await press();
    const other = await browser.newPage();
    await other.bringToFront();
    await other.close();
    await page.bringToFront();
    await hears(WM_LBUTTONUP, 'let go while the tab was in the background');
    await page.mouse.up();  // the page's record of the button; the program heard its release
    await press();
    await page.evaluate(() => dispatchEvent(new FocusEvent('blur')));
    await hears(WM_LBUTTONUP, 'let go while the browser window had lost the focus');
    await page.mouse.up();
    const devtools = await page.createCDPSession();
    await devtools.send('Input.dispatchMouseEvent', {type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1});
    assert.ok(await eventually(async () => (await last())[0] === WM_LBUTTONDOWN, 10000), `no press: ${await last()}`);
    await devtools.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x: x + 10, y, buttons: 0});
    await hears(WM_MOUSEMOVE, 'a release never heard, then a move with the button up');
    await devtools.send('Input.dispatchMouseEvent', {type: 'mouseReleased', x: x + 10, y, button: 'left', buttons: 0, clickCount: 1});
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

// Waits until the pause holds the program with every step granted made, then for the
// page's next few display refreshes (which draw what those passes drew).
async function settled(page) {
  assert.ok(await eventually(() => page.evaluate(() => morvaneWeb.held()), 10000), 'the program is not held');
  await page.evaluate(() => new Promise((r) => {
    const frames = (n) => (n ? requestAnimationFrame(() => frames(n - 1)) : r());
    frames(3);
  }));
}

// The step a whole panel shows now (stepping a paused program until one shows).
async function pausedStep(page, p) {
  const size = {width: p.width, height: p.height};
  await settled(page);
  let image = await shoot(page);
  for (let i = 0; i < 20 && !wholePanel(image, p, size); ++i) {
    await control(page, 'step');
    await settled(page);
    image = await shoot(page);
  }
  assert.ok(wholePanel(image, p, size), `${p.name}: no whole panel after 20 steps`);
  return shownNumber(image, p, 4);
}

const passes = (page) => page.evaluate(() => morvaneWeb.passes());

// A step is two passes (the world drawn on one, the panel on the other): each one
// shows the next picture, its step line two on. Paused, the page lists the panel's
// lines as text, the same lines the pixels show.
for (const p of programs) {
  test(`${p.name}: pause holds the step, each step shows the next picture, resume runs on`, async () => {
    const page = await open(site.base + p.name + '.html');
    await control(page, 'pause');  // as soon as the program can be paused, before it stagnates
    const step = await pausedStep(page, p);
    const held = await passes(page);
    await new Promise((r) => setTimeout(r, 1000));
    const still = await shoot(page);
    assert.equal(shownNumber(still, p, 4), step, 'the step moved while paused');
    assert.equal(await passes(page), held, 'passes were made while paused');
    assert.match(await page.$eval('#morvane-state', (e) => e.textContent), /^Paused: Step makes 2 passes\.$/);
    assert.equal(await listedText(page), panelLines(still, p).join('\n'), 'the listed text is not the panel shown');
    for (let n = 1; n <= 3; ++n) {
      if (n === 2) await page.keyboard.press('n');  // the page's key for a step (the keyboard is not in the window)
      else await control(page, 'step');
      assert.ok(await eventually(async () => shownNumber(await shoot(page), p, 4) === step + 2 * n, 5000),
                `step ${n} from ${step} shows ${shownNumber(await shoot(page), p, 4)}`);
      assert.equal(await passes(page), held + 2 * n, `passes after step ${n}`);
    }
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(shownNumber(await shoot(page), p, 4), step + 6, 'the program ran on after three steps');
    assert.equal(await passes(page), held + 6);
    await page.keyboard.press('p');  // resume
    await expectStepMoves(page, p, step + 6);
    assert.match(await page.$eval('#morvane-state', (e) => e.textContent), /^Running/);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('the slowest speed makes about one pass a second, a pause during a pass lets none follow; restart gives a new world at the same speed, kept for this page only', async () => {
  const p = programs[0];
  const page = await open(site.base + p.name + '.html');
  const before = worldPixels(await shotWithWorld(page, p), p);
  await page.select('#morvane-speed', '1');
  await new Promise((r) => setTimeout(r, 1200));
  const from = await passes(page);
  await new Promise((r) => setTimeout(r, 4000));
  const made = await passes(page) - from;
  assert.ok(made >= 3 && made <= 5, `${made} passes in 4 s at one pass a second`);
  // Paused right after a pass (while the program makes it), and again a while after one
  // (while it waits for the next): no pass follows in the next 1.5 s.
  for (const delay of [0, 300]) {
    const paused = await page.evaluate(async (delay) => {
      const n = morvaneWeb.passes();
      while (morvaneWeb.passes() === n) await new Promise((r) => setTimeout(r, 1));
      await new Promise((r) => setTimeout(r, delay));
      morvanePage.setPaused(true);
      return morvaneWeb.passes();
    }, delay);
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal(await passes(page), paused, `a pass went through after the pause ${delay} ms after a pass`);
    await page.keyboard.press('p');
  }
  await Promise.all([page.waitForNavigation(), control(page, 'restart')]);
  assert.equal(await page.$eval('#morvane-speed', (e) => e.value), '1', 'the speed was not kept');
  const after = worldPixels(await shotWithWorld(page, p), p);
  const same = after.filter((c, i) => c === before[i]).length;
  assert.ok(same < after.length * 0.95, `the restarted world is the old one (${same} of ${after.length} pixels the same)`);
  // Another program's page in the same tab starts at its own speed, not at this one's.
  await page.goto(site.base + programs[1].name + '.html');
  await page.waitForSelector('#morvane-speed:not([disabled])');
  assert.equal(await page.$eval('#morvane-speed', (e) => e.value), '0', 'another page took this one\'s speed');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The whole window (its canvas, scaled) within the viewport and nearly as large as the
// whole viewport would allow (at least 0.7 of that scale, under the page's words), its picture the size the program asked for and not stretched, nothing wider than
// the viewport; at a phone's size a touch is a click of the left button where it
// touched, a drag scrolls the page until the window has the focus, and every panel
// line is readable as text under the window (the pixels may be too small to read).
const phone = {deviceScaleFactor: 3, isMobile: true, hasTouch: true};
for (const viewport of [{width: 450, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
                        {width: 390, height: 844, ...phone}, {width: 844, height: 390, ...phone},
                        {width: 1920, height: 1080}]) {
  for (const p of programs) {
    test(`${p.name}: at ${viewport.width} x ${viewport.height} the whole window shows on screen`, async () => {
      const page = await open(site.base + p.name + '.html', viewport);
      await page.waitForFunction(() => document.querySelector('canvas') && morvanePage.shown, {timeout: 30000});
      const shown = await page.$eval('canvas', (c) => {
        const r = c.getBoundingClientRect();
        return {width: c.width, height: c.height, left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                viewWidth: innerWidth, viewHeight: innerHeight, pageWidth: document.documentElement.scrollWidth};
      });
      assert.deepEqual([shown.width, shown.height], [p.width, p.height]);
      assert.ok(shown.left >= 0 && shown.top >= 0 && shown.right <= shown.viewWidth && shown.bottom <= shown.viewHeight,
                `the window lies at ${JSON.stringify(shown)}`);
      assert.ok(shown.pageWidth <= shown.viewWidth, `the page is wider than the viewport: ${JSON.stringify(shown)}`);
      const scale = (shown.right - shown.left) / shown.width;
      assert.ok(Math.abs((shown.bottom - shown.top) - shown.height * scale) < 1, `stretched: ${JSON.stringify(shown)}`);
      const most = Math.min(shown.viewWidth / shown.width, shown.viewHeight / shown.height);  // the whole viewport
      assert.ok(scale >= 0.7 * most, `the window shows small, at ${scale} of ${most}: ${JSON.stringify(shown)}`);
      if (viewport.hasTouch) {
        assert.ok(await eventually(async () => (await listedText(page)).split('\n').length === 10, 10000),
                  `the panel is not listed as text: "${await listedText(page)}"`);
        const text = await page.$eval('.morvane-text', (t) => {
          const r = t.getBoundingClientRect();
          return {lines: t.textContent.split('\n'), size: parseFloat(getComputedStyle(t).fontSize), left: r.left,
                  right: r.right, fits: t.scrollWidth <= t.clientWidth};
        });
        assert.deepEqual(text.lines.map((l) => l.slice(0, 8)),
                         ['size   :', 'outstep:', 'txtstep:', 'edge   :', 'random :', 'rules  :', 'step   :', 'life   :',
                          'lifepro:', 'end    :']);
        assert.ok(text.size >= 14 && text.left >= 0 && text.right <= shown.viewWidth && text.fits,
                  `the panel's text is not readable: ${JSON.stringify(text)}`);
      }
      // A finger's drag that starts on the window scrolls the page until the window has the
      // focus (the program hears no button); then it is the program's.
      const drag = async () => {
        const [x, y] = [shown.left + (shown.right - shown.left) / 2, shown.top + (shown.bottom - shown.top) / 2];
        await page.touchscreen.touchStart(x, y);
        for (let i = 1; i <= 10; ++i) await page.touchscreen.touchMove(x, y - 15 * i);
        await page.touchscreen.touchEnd();
        await new Promise((r) => setTimeout(r, 300));
        const scrolled = await page.evaluate(() => scrollY);
        await page.evaluate(() => scrollTo(0, 0));
        return scrolled;
      };
      const WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202;
      const last = () => page.evaluate(() => [0, 1, 2].map((f) => Module._morvane_last_message(f)));
      if (viewport.width === 390 && p.windowed) {
        assert.ok(await drag() > 50, 'a drag on the window did not scroll the page');
        assert.ok(![WM_LBUTTONDOWN, WM_LBUTTONUP].includes((await last())[0]), `the program heard a button: ${await last()}`);
      }
      if (viewport.hasTouch && p.windowed) {
        // A touch lands on a whole CSS pixel; the window pixel under it, at the page's scale.
        const [tx, ty] = [Math.round(shown.left + 100.5 * scale), Math.round(shown.top + 50.5 * scale)];
        const [wx, wy] = [Math.floor((tx - shown.left) / scale), Math.floor((ty - shown.top) / scale)];
        await page.touchscreen.tap(tx, ty);
        assert.ok(await eventually(async () => {
          const [message, , lParam] = await last();
          return message === WM_LBUTTONUP && lParam === (wy << 16 | wx);
        }, 10000), `the touch at ${wx},${wy} did not reach the program as a click: last message ${await last()}`);
      }
      if (viewport.width === 390 && p.windowed) {
        assert.equal(await drag(), 0, 'a drag on the focused window scrolled the page');
        assert.equal((await last())[0], WM_LBUTTONUP, 'the drag did not reach the program');
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
}

// The window is fitted again when what is above it grows (the controls' line wrapping
// as its words get longer): it stays within the viewport.
test('the window fits again when the lines above it grow', async () => {
  const page = await open(site.base + programs[0].name + '.html', {width: 600, height: 560});
  await page.waitForFunction(() => document.querySelector('canvas') && morvanePage.shown, {timeout: 30000});
  const place = () => page.$eval('canvas', (c) => [c.getBoundingClientRect().top, c.getBoundingClientRect().bottom, innerHeight]);
  const [top, bottom, height] = await place();
  assert.ok(bottom <= height, `the window reaches ${bottom} of ${height}`);
  await page.evaluate(() => morvanePage.tell('A note long enough to take the controls\' line onto two more lines '.repeat(3)));
  assert.ok(await eventually(async () => {
    const [newTop, newBottom] = await place();
    return newTop > top + 20 && newBottom <= height;
  }, 5000), `the window lies at ${await place()} after the line above it grew (it lay at ${top})`);
  await page.close();
});

// On a screen of two device pixels a CSS pixel each window pixel is a sharp square of
// whole device pixels, two or more on a side: the screenshot holds the canvas's own
// pixels only (no smoothing).
for (const p of programs) {
  test(`${p.name}: on a 2x screen each window pixel shows as a sharp square`, async () => {
    const page = await open(site.base + p.name + '.html', {width: 1024, height: 768, deviceScaleFactor: 2});
    await page.waitForFunction(() => document.querySelector('canvas') && morvanePage.shown, {timeout: 30000});
    await control(page, 'pause');
    await new Promise((r) => setTimeout(r, 500));  // the last picture drawn
    const canvas = await page.$('canvas');
    const own = await ownPixels(canvas);
    const size = await canvas.evaluate((c) => [c.width, c.height]);
    const image = decodePng(Buffer.from(await canvas.screenshot({type: 'png'})));
    const k = image.width / size[0];
    assert.ok(Number.isInteger(k) && k >= 2 && image.height === size[1] * k,
              `${image.width} x ${image.height} screen pixels show ${size[0]} x ${size[1]}`);
    let differ = 0;
    for (let y = 0; y < image.height; ++y) {
      for (let x = 0; x < image.width; ++x) differ += image.at(x, y) !== own[Math.floor(y / k) * size[0] + Math.floor(x / k)];
    }
    assert.equal(differ, 0, `${differ} screen pixels are not their window pixel's colour`);
    await page.close();
  });
}

// The canvas's own pixels, colours 0x00BBGGRR.
const ownPixels = (canvas) => canvas.evaluate((c) => Array.from(new Uint32Array(
    c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer), (v) => v & 0xFFFFFF));

// Full screen asked for without a click or a key just before: the browser refuses, and
// the page says so (no error thrown). Asked for with the button: the window fills the
// screen (594 pixels high of 600, where the next whole zoom, 2x, does not fit and 1x
// would be the page's choice), still sharp (only its own colours: no smoothing).
test('full screen refused is said; granted, it fills the screen sharply', async () => {
  const p = programs[0];
  const page = await open(site.base + p.name + '.html', {width: 1280, height: 600});
  // Until the full screen is asked for, the page is read without a user's gesture (the
  // tab's own evaluations carry one, which would let the browser grant it).
  const devtools = await page.createCDPSession();
  const read = async (expression) => (await devtools.send('Runtime.evaluate', {expression, userGesture: false, returnByValue: true})).result.value;
  assert.ok(await eventually(() => read('!!(self.morvanePage && morvanePage.shown)')), 'the program never showed');
  await read('morvanePage.fullScreen()');
  const state = () => read('document.getElementById("morvane-state").textContent');
  assert.ok(await eventually(async () => /refused full screen/.test(await state()), 5000), await state());
  assert.deepEqual(await read('[document.fullscreenElement === null, navigator.userActivation.hasBeenActive]'), [true, false]);
  await control(page, 'fullscreen');
  assert.ok(await eventually(() => page.evaluate(() => document.fullscreenElement !== null), 5000), 'full screen not granted');
  await control(page, 'pause');
  const canvas = await page.$('canvas');
  let box = null;
  assert.ok(await eventually(async () => {
    box = await canvas.boundingBox();
    return box.height > 590;
  }, 5000), `in full screen the window shows at ${JSON.stringify(box)}`);
  assert.ok(box.width <= 1280 && box.height <= 600 && Math.abs(box.width - box.height) < 1, JSON.stringify(box));
  await new Promise((r) => setTimeout(r, 500));  // the last picture drawn
  const colours = new Set(await ownPixels(canvas));
  const image = decodePng(Buffer.from(await canvas.screenshot({type: 'png'})));
  let other = 0;
  for (let y = 0; y < image.height; ++y) for (let x = 0; x < image.width; ++x) other += !colours.has(image.at(x, y));
  assert.equal(other, 0, `${other} screen pixels of colours the window does not hold`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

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

test('opened as a file, a page says in words what to do, and its controls stay disabled', async () => {
  const page = await open('file://' + path.join(siteDir, 'morvane_display.html'));
  assert.ok(await eventually(async () => /opened as a file/.test(await statusText(page)), 10000), await statusText(page));
  assert.match(await statusText(page), /serve this folder.*scripts\/serve-web\.sh/s);
  assert.deepEqual(await page.$$eval('#morvane-controls button, #morvane-controls select', (all) => all.filter((c) => !c.disabled).map((c) => c.id)), []);
  assert.equal(page.errors.length, 1, page.errors.join('\n'));
  await page.close();
});

// A folder of its own holding `files` of the site and the page `html` as its index, served.
async function folderOf(files, html) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-web-'));
  for (const [from, to] of files) fs.copyFileSync(from, path.join(folder, to));
  fs.writeFileSync(path.join(folder, 'index.html'), html);
  const server = await serve(folder);
  return {base: server.base, stop: () => { server.stop(); fs.rmSync(folder, {recursive: true}); }};
}

// Where the page's maker names no screen, the program's screen is the part of the page
// where the windows go: morvane's palette window, sized by the screen, fills it across
// (inside its padding and the window's frame) and down to the bottom of the viewport.
test('a page that names no screen gives the program the area of the page as its screen', async () => {
  const own = ['.js', '.wasm', '.worker.js'].map((e) => [path.join(siteDir, 'morvane' + e), 'morvane' + e]);
  const assets = ['page.js', 'morvane.css', 'isolation.js'].map((f) => [path.join(siteDir, f), f]);
  const html = fs.readFileSync(path.join(siteDir, 'morvane.html'), 'utf8');
  assert.match(html, /, screen: \[352, 212\]/);
  const folder = await folderOf([...own, ...assets], html.replace(/, screen: \[\d+, \d+\]/, ''));
  try {
    const page = await open(folder.base + 'index.html');
    await page.waitForFunction(() => document.querySelector('canvas') && morvanePage.shown, {timeout: 30000});
    const area = await page.evaluate(() => {
      const place = document.getElementById('morvane-windows');
      const style = getComputedStyle(place);
      return {
        width: place.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 2 * morvaneWeb.kFrame,
        height: innerHeight - Math.round(place.getBoundingClientRect().top + scrollY) - 2 * morvaneWeb.kFrame,
      };
    });
    const image = await shotWithWorld(page, {...programs[2], ...area});
    expectPanel(image, programs[2]);
    assert.ok(area.width > 800 && area.height > 400, JSON.stringify(area));
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    folder.stop();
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
