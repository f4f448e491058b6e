// The display library's examples in their web pages, built out of tree against the web
// zip (scripts/build-web.sh) and served beside the programs: the index links each, each
// links back to it; each page speaks of its example in its own words (none of the Life
// programs'), runs it, and its picture is read back from its canvas; the mouse and the
// keys reach it as the example's source says (a click and a drag paint, a drag let go
// off the window or out of the browser's focus ends, the wheel sizes the square and
// moves it sideways, a digit picks the pen), and a click in the window then Esc ends
// it, with status 0, which the page shows, and nothing more after it.
//
//   node examples_test.js SITE_DIR
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const {serve, launch, open, eventually} = require('./page_harness');

const siteDir = path.resolve(process.argv[2]);

// Colours as the library writes them, 0x00BBGGRR.
const BLACK = 0x000000, CRIMSON = 0x3C14DC, ORANGE = 0x00A5FF, GOLD = 0x00D7FF, YELLOW = 0x00FFFF,
  MAGENTA = 0xFF00FF, LIME = 0x00FF00;

// What the example's window shows now: its canvas's pixels, colours 0x00BBGGRR.
async function picture(page) {
  const shot = await page.$eval('canvas', (c) => {
    const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let bytes = '';
    for (let i = 0; i < rgba.length; i += 0x8000) {
      bytes += String.fromCharCode.apply(null, rgba.subarray(i, i + 0x8000));
    }
    return {width: c.width, height: c.height, data: btoa(bytes)};
  });
  const rgba = Buffer.from(shot.data, 'base64');
  const at = (x, y) => {
    const i = (y * shot.width + x) * 4;
    return rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16;
  };
  const columns = (c) => {  // the columns that hold colour c
    const found = new Set();
    for (let y = 0; y < shot.height; ++y) {
      for (let x = 0; x < shot.width; ++x) if (at(x, y) === c) found.add(x);
    }
    return [...found];
  };
  const count = (c) => {
    let n = 0;
    for (let i = 0; i < rgba.length; i += 4) n += (rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16) === c;
    return n;
  };
  const leftmost = (c) => { const xs = columns(c); return xs.length ? Math.min(...xs) : -1; };
  return {width: shot.width, height: shot.height, at, count, leftmost};
}

// Waits until the picture satisfies `done`; the last picture.
async function pictureWhen(page, done, ms = 20000) {
  let image = null;
  await eventually(async () => {
    image = (await page.$('canvas')) && await picture(page);
    return image !== null && done(image);
  }, ms);
  return image;
}

// The page's point over pixel (x, y) of the window (the page may zoom it).
async function pointOf(page, x, y) {
  const canvas = await page.$('canvas');
  const box = await canvas.boundingBox();
  const [width, height] = await canvas.evaluate((c) => [c.width, c.height]);
  return [box.x + (x + 0.5) * box.width / width, box.y + (y + 0.5) * box.height / height];
}

const statusText = (page) => page.$eval('#morvane-status', (s) => (s.hidden ? '' : s.textContent));

// Waits a little for what the program still had to draw, then: the row at y 320 holds
// no stroke (the pen was up while the pointer crossed it).
async function penUp(page, what) {
  await new Promise((r) => setTimeout(r, 500));
  const image = await picture(page);
  const drawn = [60, 120, 200, 280, 360].filter((x) => image.at(x, 320) !== 0xFFFFFF);
  assert.deepEqual(drawn, [], `${what}: the pen drew at y 320, x ${drawn}`);
}

// Each example: its window's size, what shows that it runs, and what it does with the
// mouse and the keys beyond Esc (from its source).
const examples = [
  {
    name: 'moving_box', width: 480, height: 320,
    async runs(page) {
      const first = await pictureWhen(page, (i) => i.count(ORANGE) === 80 * 80);
      assert.equal(first.count(ORANGE), 80 * 80, 'no 80 by 80 box');
      const x0 = first.leftmost(ORANGE);
      const later = await pictureWhen(page, (i) => i.count(ORANGE) === 80 * 80 && i.leftmost(ORANGE) !== x0);
      assert.notEqual(later.leftmost(ORANGE), x0, 'the box does not move');
    },
  },
  {
    name: 'mouse_paint', width: 480, height: 360,
    async runs(page) {
      const first = await pictureWhen(page, (i) => i.width === 480);
      assert.equal(first.at(100, 150), 0xFFFFFF, 'the page is not white');
    },
    async responds(page) {
      await page.mouse.click(...await pointOf(page, 100, 150));
      const dot = await pictureWhen(page, (i) => i.at(100, 150) === BLACK);
      assert.equal(dot.at(100, 150), BLACK, 'no dot where the button was clicked');
      await page.keyboard.press('2');  // the crimson pen
      await page.mouse.move(...await pointOf(page, 100, 250));
      await page.mouse.down();
      await page.mouse.move(...await pointOf(page, 300, 250), {steps: 8});
      await page.mouse.up();
      const stroke = await pictureWhen(page, (i) => [100, 200, 300].every((x) => i.at(x, 250) === CRIMSON));
      for (const x of [100, 150, 200, 250, 300]) assert.equal(stroke.at(x, 250), CRIMSON, `x ${x}`);
      assert.equal(stroke.at(200, 150), 0xFFFFFF, 'drawn with the button up');
      // A drag let go off the window, then the pointer back over it with the button up:
      // the program heard the release, the pen draws nothing more.
      await page.mouse.move(...await pointOf(page, 100, 300));
      await page.mouse.down();
      await page.mouse.move(...await pointOf(page, 300, 300), {steps: 4});
      const [offX, offY] = await pointOf(page, 470, 300);
      await page.mouse.move(offX + 100, offY + 40, {steps: 4});
      await page.mouse.up();
      await page.mouse.move(...await pointOf(page, 400, 320), {steps: 4});
      await page.mouse.move(...await pointOf(page, 50, 320), {steps: 8});
      await penUp(page, 'a drag let go off the window');
      // A drag whose release the page never hears: the browser window loses the focus
      // (another tab in front) and the button is let go there; back, the pointer crosses
      // the window with the button up.
      await page.mouse.move(...await pointOf(page, 100, 200));
      await page.mouse.down();
      await page.mouse.move(...await pointOf(page, 150, 200), {steps: 2});
      const other = await page.browser().newPage();
      await other.bringToFront();
      await new Promise((r) => setTimeout(r, 300));
      await other.close();
      await page.bringToFront();
      const devtools = await page.createCDPSession();
      for (const x of [400, 300, 200, 100, 50]) {
        const [px, py] = await pointOf(page, x, 320);
        await devtools.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x: px, y: py, buttons: 0});
      }
      await penUp(page, 'a drag let go while the browser window had lost the focus');
      await page.mouse.reset();  // the tab's own record of the button held
    },
  },
  {
    name: 'wheel_zoom', width: 480, height: 360,
    async runs(page) {
      const first = await pictureWhen(page, (i) => i.count(GOLD) === 100 * 100);
      assert.equal(first.count(GOLD), 100 * 100, 'no 100 by 100 square');
    },
    async responds(page) {
      await page.mouse.click(...await pointOf(page, 240, 180));  // the wheel is the window's once it has the focus
      const side = async (n, what) => {
        const image = await pictureWhen(page, (i) => i.count(GOLD) === n * n);
        assert.equal(image.count(GOLD), n * n, what);
      };
      await page.mouse.wheel({deltaY: -100});  // a notch away from the user: 20 pixels larger
      await side(120, 'a notch away');
      await page.mouse.wheel({deltaY: 100});
      await page.mouse.wheel({deltaY: 100});
      await side(80, 'two notches toward');
      // Turned to the right, the square moves 20 pixels right; to the left, back.
      const left = (await picture(page)).leftmost(GOLD);
      await page.mouse.wheel({deltaX: 100});
      const moved = await pictureWhen(page, (i) => i.count(GOLD) === 80 * 80 && i.leftmost(GOLD) !== left);
      assert.equal(moved.leftmost(GOLD), left + 20, 'a notch to the right');
      await page.mouse.wheel({deltaX: -100});
      const back = await pictureWhen(page, (i) => i.count(GOLD) === 80 * 80 && i.leftmost(GOLD) === left);
      assert.equal(back.leftmost(GOLD), left, 'a notch to the left');
    },
  },
  {
    name: 'sprites', width: 400, height: 240,
    async runs(page) {
      const image = await pictureWhen(page, (i) => i.at(50, 50) === YELLOW);
      assert.equal(image.at(50, 50), YELLOW, 'no sprite');
      assert.equal(image.count(MAGENTA), 0, 'the key colour reached the window');
      assert.equal(image.at(70, 70), image.at(10, 70), 'the hole of the keyed sprite');
    },
  },
  {
    name: 'frame_rate', width: 480, height: 200,
    async runs(page) {
      const first = await pictureWhen(page, (i) => i.leftmost(LIME) >= 0);
      const x0 = first.leftmost(LIME);
      assert.ok(x0 >= 0, 'no bar');
      const later = await pictureWhen(page, (i) => i.leftmost(LIME) >= 0 && i.leftmost(LIME) !== x0);
      assert.notEqual(later.leftmost(LIME), x0, 'the bar does not sweep');
    },
  },
];

let browser, site;

test.before(async () => {
  site = await serve(siteDir);
  browser = await launch();
});

test.after(async () => {
  if (browser) await browser.close();
  if (site) site.stop();
});

test('the index page links each example with what it does and how to use it', async () => {
  const page = await open(browser, site.base + 'index.html');
  const rows = await page.$$eval('#morvane-examples tr', (trs) => trs.slice(1).map((tr) => {
    const cells = [...tr.querySelectorAll('td')];
    return [cells[0].querySelector('a').getAttribute('href'), ...cells.slice(1).map((c) => c.textContent)];
  }));
  assert.deepEqual(rows.map((r) => r[0]), examples.map((e) => e.name + '.html'));
  for (const [href, what, how] of rows) {
    assert.ok(what.length > 20 && how.length > 5, `${href}: "${what}" / "${how}"`);
    assert.equal((await fetch(site.base + href, {method: 'HEAD'})).status, 200, href);
  }
  await page.close();
});

for (const e of examples) {
  test(`${e.name}: runs in its page, takes the mouse and the keys, and Esc ends it`, async () => {
    const page = await open(browser, site.base + e.name + '.html');
    assert.notEqual(await page.$eval('#morvane-about', (p) => p.textContent.trim()), '');
    // The page speaks of the example, not of the Life programs; its heading leads back to the index.
    assert.equal(await page.$eval('h1 a', (a) => a.getAttribute('href')), 'index.html');
    const size = await pictureWhen(page, (i) => i.width === e.width && i.height === e.height);
    assert.deepEqual([size && size.width, size && size.height], [e.width, e.height],
                     `no window of ${e.width}x${e.height}; status: ${await statusText(page)}`);
    await e.runs(page);
    const words = await page.evaluate(() => [document.body.innerText,
      ...[...document.querySelectorAll('[title]')].map((t) => t.title),
      ...[...document.querySelectorAll('option')].map((o) => o.text)].join('\n'));
    assert.doesNotMatch(words, /\bpass(es)?\b|seed|generation/i);
    assert.match(words, /Running at its own pace\./);
    if (e.responds) await e.responds(page);
    // A click gives the window the keyboard; Esc ends the example.
    const corner = await pointOf(page, 10, 10);
    await page.mouse.click(...await pointOf(page, e.width - 20, e.height - 20));
    await page.keyboard.press('Escape');
    const ended = `${e.name} stopped (exit status 0).`;
    assert.ok(await eventually(async () => (await statusText(page)) === ended, 10000),
              `Esc did not end it: ${await statusText(page)}`);
    // Ended, the page stays quiet whatever the visitor does to it.
    await page.mouse.move(...corner, {steps: 3});
    await page.keyboard.press('Escape');
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await statusText(page), ended);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}
