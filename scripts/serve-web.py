#!/usr/bin/env python3
"""Serves a folder of web pages on localhost with the headers that make a page
cross-origin isolated (which WebAssembly threads need), and prints the address: its
index.html, or, in a folder without one (a program's build folder, say), a list of the
pages it holds. What a browser accepts compressed (gzip) is sent compressed.

    serve-web.py FOLDER [PORT] [--no-isolation]

PORT 0 picks a free port. --no-isolation leaves the headers out, as a plain static
host would (the pages then isolate themselves through their service worker)."""
import functools
import gzip
import html
import http.server
import os
import urllib.parse
import sys

# Files worth compressing, by extension (the rest, images say, are sent as they are).
COMPRESSIBLE = {".html", ".js", ".css", ".wasm", ".json", ".txt"}


class Handler(http.server.SimpleHTTPRequestHandler):
    isolate = True
    compressed = {}  # path -> (modification time, gzip bytes), shared by all requests

    def end_headers(self):
        if self.isolate:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def send_head(self):
        """Sends a compressible file gzipped when the browser accepts it; everything
        else (folders, other files, a browser without gzip) as the base class does."""
        path = self.translate_path(self.path)
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or os.path.splitext(path)[1] not in COMPRESSIBLE or not os.path.isfile(path):
            return super().send_head()
        mtime = os.stat(path).st_mtime
        cached = self.compressed.get(path)
        if cached is None or cached[0] != mtime:
            with open(path, "rb") as f:
                cached = (mtime, gzip.compress(f.read(), compresslevel=6))
            self.compressed[path] = cached
        body = cached[1]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return _Body(body)

    def list_directory(self, path):
        """A folder without index.html: a page that links each page (.html file) in it."""
        pages = sorted(f for f in os.listdir(path)
                       if f.endswith(".html") and os.path.isfile(os.path.join(path, f)))
        title = "Pages in " + html.escape(os.path.basename(os.path.normpath(path)))
        items = "".join(f'<li><a href="{urllib.parse.quote(f)}">{html.escape(f)}</a></li>\n'
                        for f in pages)
        body = (f"<!doctype html>\n<meta charset=\"utf-8\">\n<title>{title}</title>\n"
                '<link rel="icon" href="data:,">\n'  # no icon to ask the server for
                f"<h1>{title}</h1>\n" +
                (f"<ul>\n{items}</ul>\n" if pages else "<p>No page (.html file) here.</p>\n"))
        data = body.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        return _Body(data)

    def log_message(self, *args):
        pass


class _Body:
    """The already compressed body, read once by copyfile() as a file would be."""

    def __init__(self, data):
        self.data = data

    def read(self, *args):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if not args:
        sys.exit(__doc__)
    Handler.isolate = "--no-isolation" not in sys.argv
    Handler.extensions_map[".wasm"] = "application/wasm"
    Handler.extensions_map[".js"] = "text/javascript"
    handler = functools.partial(Handler, directory=args[0])
    port = int(args[1]) if len(args) > 1 else 8000
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    page = "index.html" if os.path.isfile(os.path.join(args[0], "index.html")) else ""
    print(f"http://127.0.0.1:{server.server_address[1]}/{page}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
