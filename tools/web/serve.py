#!/usr/bin/python3
"""Serves the web build (build/web/) to a browser.

Only files inside the folder, only GET and HEAD. A file is sent as the brotli or gzip copy that the
build made beside it when the browser takes that encoding, with the content type a browser needs
(WebAssembly streams only as application/wasm). Addresses with ?v= (the page names its files so)
may be kept by the browser for good; the page itself is asked for again each time.
"""
import argparse
import http.server
import os
import pathlib
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json; charset=utf-8",
    ".json": "application/json; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
}
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header: str) -> set:
    """Codings the browser takes (a q of 0 refuses one)."""
    out = set()
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    root: pathlib.Path
    server_version = "frostpop-serve"
    sys_version = ""

    def do_GET(self):
        self.send(body=True)

    def do_HEAD(self):
        self.send(body=False)

    def send(self, body: bool):
        url = urllib.parse.urlsplit(self.path)
        name = urllib.parse.unquote(url.path).lstrip("/") or "index.html"
        if name.endswith("/"):
            name += "index.html"
        path = (self.root / name).resolve()
        # Nothing outside the build folder, and not the compressed copies by their own names.
        if self.root not in path.parents or not path.is_file() or path.suffix in (".br", ".gz"):
            self.send_error(404, "not found")
            return
        ctype = TYPES.get(path.suffix)
        if ctype is None:
            self.send_error(404, "not found")
            return
        sent, coding = path, None
        takes = accepted(self.headers.get("Accept-Encoding", ""))
        for enc, suffix in ENCODINGS:
            copy = path.with_name(path.name + suffix)
            if enc in takes and copy.is_file():
                sent, coding = copy, enc
                break
        size = sent.stat().st_size
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(size))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        versioned = "v=" in url.query
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if versioned else "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if body:
            with open(sent, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            sys.stderr.write("frostpop serve: " + (fmt % args) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", "..", "build", "web"))
    ap.add_argument("--host", default="127.0.0.1", help="address to listen on (default: this machine only)")
    ap.add_argument("--port", type=int, default=8080, help="0 picks a free one")
    ap.add_argument("--quiet", action="store_true", help="no line per request")
    args = ap.parse_args()
    Handler.root = pathlib.Path(args.root).resolve()
    if not (Handler.root / "index.html").is_file():
        sys.exit(f"frostpop serve: no web build in {Handler.root} (run tools/web/build.sh)")
    server = http.server.ThreadingHTTPServer((args.host, args.port), Handler)
    server.quiet = args.quiet
    host, port = server.server_address[:2]
    shown = f"[{host}]" if ":" in host else host
    print(f"frostpop serve: http://{shown}:{port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
