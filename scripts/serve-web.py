#!/usr/bin/env python3
"""Serves a folder of morvane's web pages on localhost with the headers that make a
page cross-origin isolated (which WebAssembly threads need), and prints the address.

    serve-web.py FOLDER [PORT] [--no-isolation]

PORT 0 picks a free port. --no-isolation leaves the headers out, to see what a
page says in a browser that cannot run it."""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    isolate = True

    def end_headers(self):
        if self.isolate:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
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
    print(f"http://127.0.0.1:{server.server_address[1]}/index.html", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
