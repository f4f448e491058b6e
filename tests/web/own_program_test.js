// A program of one's own in its page, built by the guide's web recipe as written
// (guide_recipe_test.sh: no build type, and again with line information), checked where a
// user meets it:
//  - its build folder, served by scripts/serve-web.sh, is a list of its pages, whose link
//    opens the program's page;
//  - until the pointer is first over the window, the program finds it at the window's
//    top-left corner (0, 0), and draws there; then where the pointer is;
//  - Esc ends it (main returns 0): the page says so and nothing more, and stays quiet
//    whatever is then done to it, in a build with no build type, whose assertions catch
//    any call into the ended program;
//  - in the build with line information, a run-time error's address, given to the
//    command the guide shows, names the program's failing line.
//
//   node own_program_test.js WORK_DIR   (guide_recipe_test.sh's WORK_DIR)
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const {serve, launch, open, eventually, shootCanvas} = require('./page_harness');

const work = path.resolve(process.argv[2]);
const root = path.resolve(__dirname, '../..');
const source = path.join(__dirname, 'my_project/my_program.cpp');

// The program's window and colours (0x00BBGGRR), from its source.
const WIDTH = 320, HEIGHT = 200, NAVY = 0x800000, YELLOW = 0x00FFFF, BOX = 8;

const statusText = (page) => page.$eval('#morvane-status', (s) => (s.hidden ? '' : s.textContent));

// Whether the screenshot `shot` of the window shows the program's box with its top-left
// corner at window pixel (x, y): the box's corners yellow, the pixels beyond them navy.
function boxAt(shot, x, y) {
  const at = (wx, wy) => shot.at(Math.floor((wx + 0.5) * shot.width / WIDTH),
                                 Math.floor((wy + 0.5) * shot.height / HEIGHT));
  return at(x, y) === YELLOW && at(x + BOX - 1, y + BOX - 1) === YELLOW &&
         at(x + BOX, y + BOX) === NAVY;
}

// The page's point over window pixel (x, y).
async function pointOf(page, x, y) {
  const box = await (await page.$('canvas')).boundingBox();
  return [box.x + (x + 0.5) * box.width / WIDTH, box.y + (y + 0.5) * box.height / HEIGHT];
}

// The guide's command that names the line of a run-time error's address in a page, as
// words: the line of its web section that runs emscripten's symbolizer.
function symbolizerCommand() {
  const guide = fs.readFileSync(path.join(root, 'docs/display.md'), 'utf8');
  const section = guide.split(/^## /m).find((s) => s.startsWith('In a web page\n'));
  const line = section && section.split('\n').find((l) => /^    .*emsymbolizer\.py /.test(l));
  assert.ok(line, 'the guide\'s web section shows no emsymbolizer.py command');
  return line.replace(/#.*/, '').trim().split(/\s+/);
}

let browser;

test.before(async () => {
  browser = await launch();
});

test.after(async () => {
  if (browser) await browser.close();
});

test('the build folder lists its page; the pointer rests at the window\'s corner until first seen', async () => {
  const site = await serve(path.join(work, 'build-web'));
  try {
    const page = await open(browser, site.address);
    const links = await page.$$eval('a', (as) => as.map((a) => a.getAttribute('href')));
    assert.deepEqual(links, ['my_program.html']);
    const said = [];
    page.on('console', (m) => said.push(m.text()));
    await Promise.all([page.waitForNavigation(), page.click('a')]);
    await page.mouse.move(1, 1);  // over the page's heading, not the window
    assert.ok(await eventually(async () => said.some((s) => s.startsWith('pointer before')), 20000),
              `the program said nothing; status: ${await statusText(page)}`);
    assert.ok(said.includes('pointer before any pointer event: 0 0'), said.join('\n'));
    assert.ok(await eventually(async () => {
      const shot = await shootCanvas(page);
      return shot !== null && boxAt(shot, 0, 0);
    }, 20000), 'no box at the window\'s top-left corner before the pointer came');
    await page.mouse.move(...await pointOf(page, 100, 60), {steps: 4});
    assert.ok(await eventually(async () => boxAt(await shootCanvas(page), 100, 60), 10000),
              'the box does not follow the pointer');
    assert.equal(await page.title(), 'my_program');
    assert.equal(await statusText(page), '');
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    site.stop();
  }
});

test('Esc ends the program built with no build type, and the page says so and nothing more', async () => {
  const site = await serve(path.join(work, 'build-web'));
  try {
    const page = await open(browser, site.base + 'my_program.html');
    assert.ok(await eventually(async () => (await shootCanvas(page)) !== null, 20000), 'no window');
    const where = [await pointOf(page, 20, 20), await pointOf(page, 40, 40)];  // the window's place
    await page.mouse.click(...await pointOf(page, 200, 150));  // the window takes the keyboard
    await page.keyboard.press('Escape');
    const ended = 'my_program stopped (exit status 0).';
    assert.ok(await eventually(async () => (await statusText(page)) === ended, 10000),
              `Esc did not end it: ${await statusText(page)}`);
    // What a visitor may still do to the page: move where the window was, click, type, leave.
    await page.mouse.move(...where[0], {steps: 5});
    await page.mouse.click(...where[1]);
    await page.mouse.wheel({deltaY: 100});
    await page.keyboard.press('a');
    await page.keyboard.press('Escape');
    await page.mouse.click(1, 1);  // the focus leaves the window
    await new Promise((r) => setTimeout(r, 1000));  // display refreshes go by
    assert.equal(await statusText(page), ended);
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    site.stop();
  }
});

// Each failing call of the program, by the key that makes it: a plain call (D), and one
// made while an object waits to be destroyed (E), which WebAssembly makes through a
// JavaScript function of emscripten's; the function the guide's command must name.
const failingCalls = [{key: 'd', mark: 'the failing call (D)', function: 'main'},
                      {key: 'e', mark: 'the failing call (E)', function: 'label'}];

for (const call of failingCalls) {
  test(`a run-time error's address in the page names the program's line through the guide's command (${call.key})`, async () => {
    const site = await serve(path.join(work, 'build-debug'));
    try {
      const page = await open(browser, site.base + 'my_program.html');
      assert.ok(await eventually(async () => (await shootCanvas(page)) !== null, 20000), 'no window');
      await page.mouse.click(...await pointOf(page, 200, 150));
      await page.keyboard.press(call.key);
      assert.ok(await eventually(async () => /stopped/.test(await statusText(page)), 10000),
                await statusText(page));
      const report = /^Runtime error 201 at \$([0-9A-F]{8})\nmy_program stopped \(exit status 201\)\.$/
          .exec(await statusText(page));
      assert.ok(report, await statusText(page));
      await page.close();

      const [command, ...words] = symbolizerCommand();
      const args = words.map((w) => (/\.wasm$/.test(w) ? path.join(work, 'build-debug', path.basename(w))
                                   : /^0x[0-9A-F]+$/i.test(w) ? '0x' + report[1] : w));
      const named = execFileSync(command, args, {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'],
                                                 env: {PATH: '/usr/local/bin:/usr/bin:/bin', HOME: work}});
      const line = fs.readFileSync(source, 'utf8').split('\n').findIndex((l) => l.includes(call.mark)) + 1;
      assert.match(named, new RegExp(`^(\\(anonymous namespace\\)::)?${call.function}\\b.*\\n.*my_program\\.cpp:${line}:`, 'm'),
                   `${command} ${args.join(' ')} gave:\n${named}`);
    } finally {
      site.stop();
    }
  });
}
