// A long run of one page with the pointer moving over its window, to see whether the
// browser's memory keeps rising: every SAMPLE seconds it prints, as one CSV line, the
// resident memory of the tab's renderer (with its anonymous, file and shared parts), of
// the GPU process and of the browser, the JavaScript heap (used and reserved), the
// module's memory, the DOM's nodes and listeners, the passes the program made and the
// moves made. Not part of the test command (it runs for minutes).
//
//   node soak.js SITE_DIR [PROGRAM] [MINUTES] [SAMPLE_SECONDS] [MOVE_MS]
// Defaults: morvane_display2, 30 minutes, a sample every 30 s, a move every 100 ms.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const {serve, launch, open} = require('./page_harness.js');

const [siteDir, program = 'morvane_display2', minutes = '30', sampleSeconds = '30', moveMs = '100'] =
    process.argv.slice(2);

// Resident memory of process `pid` in MB (0 when it is gone): all of it (`what`
// VmRSS), or its anonymous pages (RssAnon), the pages of files it maps (RssFile: the
// browser's own code among them), or its shared memory (RssShmem).
function residentMB(pid, what = 'VmRSS') {
  try {
    const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    return Math.round(Number(new RegExp(what + ':\\s+(\\d+)').exec(status)[1]) / 102.4) / 10;
  } catch {
    return 0;
  }
}

async function main() {
  const site = await serve(path.resolve(siteDir));
  const browser = await launch();
  const page = await open(browser, site.base + program + '.html');
  await page.waitForFunction(() => typeof morvanePage !== 'undefined' && morvanePage.shown, {timeout: 60000});
  const browserSession = await browser.target().createCDPSession();
  const pageSession = await page.createCDPSession();
  const box = await (await page.$('canvas')).boundingBox();

  // The pointer goes round a circle over the window, one move every MOVE_MS.
  let moves = 0;
  const mover = setInterval(() => {
    const a = moves++ / 20;
    page.mouse.move(box.x + box.width / 2 + Math.cos(a) * box.width / 3,
                    box.y + box.height / 2 + Math.sin(a) * box.height / 3).catch(() => {});
  }, Number(moveMs));

  const started = Date.now();
  const end = started + Number(minutes) * 60000;
  console.log('seconds,renderer_mb,renderer_anon_mb,renderer_file_mb,renderer_shmem_mb,gpu_mb,browser_mb,' +
              'js_heap_used_mb,js_heap_total_mb,wasm_mb,dom_nodes,listeners,passes,moves');
  const mb = (bytes) => Math.round(bytes / 1e5) / 10;
  for (;;) {
    // The tab's renderer: the largest one (a browser keeps a spare, nearly empty).
    const {processInfo} = await browserSession.send('SystemInfo.getProcessInfo');
    const pids = (type) => processInfo.filter((p) => p.type === type).map((p) => p.id);
    const renderer = pids('renderer').reduce((a, b) => (residentMB(a) >= residentMB(b) ? a : b));
    const heap = await pageSession.send('Runtime.getHeapUsage');
    const dom = await pageSession.send('Memory.getDOMCounters');
    const [wasm, passes] = await page.evaluate(() => [HEAPU8.length, morvaneWeb.passes()]);
    console.log([Math.round((Date.now() - started) / 1000), residentMB(renderer), residentMB(renderer, 'RssAnon'),
                 residentMB(renderer, 'RssFile'), residentMB(renderer, 'RssShmem'),
                 pids('GPU').map((p) => residentMB(p)).join('+') || 0, residentMB(browser.process().pid),
                 mb(heap.usedSize), mb(heap.totalSize), wasm / 1048576, dom.nodes, dom.jsEventListeners, passes,
                 moves].join(','));
    if (Date.now() >= end) break;
    await new Promise((r) => setTimeout(r, Number(sampleSeconds) * 1000));
  }
  clearInterval(mover);
  await browser.close();
  site.stop();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
