// scripts/serve-web.sh as a browser meets it: every kind of file it serves comes with the
// cross-origin isolation headers (none with --no-isolation), compressed with gzip when
// the browser accepts it and the kind is worth it, and whole; a folder without an
// index.html (a program's build folder) is served too, its address a list of its pages.
//
//   node serve_test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const {serve} = require('./page_harness');

// Files of each kind a page is made of, with whether the server compresses it.
const kinds = [
  {file: 'my_program.html', type: 'text/html', compressed: true},
  {file: 'my_program.js', type: 'text/javascript', compressed: true},
  {file: 'my_program.worker.js', type: 'text/javascript', compressed: true},
  {file: 'my_program.wasm', type: 'application/wasm', compressed: true},
  {file: 'morvane.css', type: 'text/css', compressed: true},
  {file: 'data.json', type: 'application/json', compressed: true},
  {file: 'notes.txt', type: 'text/plain', compressed: true},
  {file: 'picture.png', type: 'image/png', compressed: false},
];

// A body of `n` bytes that compresses well, as the real files do.
const body = (name, n = 20000) => Buffer.from(`${name} `.repeat(Math.ceil(n / (name.length + 1)))).subarray(0, n);

// GET `url` with `headers`; resolves to {status, headers, body} (the body as sent).
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers}, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
                                        body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
}

let folder, subfolder, site;

test.before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-serve-'));
  for (const k of kinds) fs.writeFileSync(path.join(folder, k.file), body(k.file));
  subfolder = path.join(folder, 'CMakeFiles');  // what a build folder holds beside its pages
  fs.mkdirSync(subfolder);
  fs.writeFileSync(path.join(subfolder, 'staged.html'), 'not a page of this folder');
  site = await serve(folder);
});

test.after(() => {
  if (site) site.stop();
  fs.rmSync(folder, {recursive: true});
});

test('every kind of file comes isolated, gzipped when the browser takes gzip, and whole', async () => {
  for (const k of kinds) {
    const gzipped = await get(site.base + k.file, {'Accept-Encoding': 'gzip, deflate, br'});
    assert.equal(gzipped.status, 200, k.file);
    assert.equal(gzipped.headers['cross-origin-opener-policy'], 'same-origin', k.file);
    assert.equal(gzipped.headers['cross-origin-embedder-policy'], 'require-corp', k.file);
    assert.match(gzipped.headers['content-type'], new RegExp('^' + k.type), k.file);
    assert.equal(gzipped.headers['content-encoding'], k.compressed ? 'gzip' : undefined, `${k.file}: Content-Encoding`);
    const sent = k.compressed ? zlib.gunzipSync(gzipped.body) : gzipped.body;
    assert.deepEqual(sent, body(k.file), `${k.file}: not the file`);
    if (k.compressed) {
      assert.ok(gzipped.body.length < sent.length / 10, `${k.file}: ${gzipped.body.length} bytes sent`);
    }
    // A browser that takes no gzip gets the file as it is.
    const plain = await get(site.base + k.file);
    assert.equal(plain.headers['content-encoding'], undefined, `${k.file} without gzip`);
    assert.deepEqual(plain.body, body(k.file), `${k.file} without gzip`);
  }
});

test('with --no-isolation no isolation header is sent, as from a plain static host', async () => {
  const plainHost = await serve(folder, '--no-isolation');
  try {
    for (const k of kinds) {
      const response = await get(plainHost.base + k.file, {'Accept-Encoding': 'gzip'});
      assert.equal(response.status, 200, k.file);
      assert.equal(response.headers['cross-origin-opener-policy'], undefined, k.file);
      assert.equal(response.headers['cross-origin-embedder-policy'], undefined, k.file);
    }
  } finally {
    plainHost.stop();
  }
});

test('a folder without index.html is served, its address a list of its pages', async () => {
  assert.match(site.address, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  const list = await get(site.base);
  assert.equal(list.status, 200);
  assert.equal(list.headers['cross-origin-opener-policy'], 'same-origin');
  const links = [...String(list.body).matchAll(/<a href="([^"]+)">/g)].map((m) => m[1]);
  assert.deepEqual(links, ['my_program.html'], String(list.body));
  assert.match(String(list.body), new RegExp(`Pages in ${path.basename(folder)}`));
});

test('a folder with index.html is served from its index', async () => {
  const withIndex = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-serve-index-'));
  fs.writeFileSync(path.join(withIndex, 'index.html'), '<!doctype html><title>index</title>');
  const indexed = await serve(withIndex);
  try {
    assert.match(indexed.address, /^http:\/\/127\.0\.0\.1:\d+\/index\.html$/);
    assert.match(String((await get(indexed.address)).body), /<title>index<\/title>/);
    assert.match(String((await get(indexed.base)).body), /<title>index<\/title>/);
  } finally {
    indexed.stop();
    fs.rmSync(withIndex, {recursive: true});
  }
});
