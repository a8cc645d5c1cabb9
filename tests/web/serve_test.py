#!/usr/bin/python3
"""tools/web/serve.py: content types, the pre-compressed copies and what it refuses to send."""
import http.client
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

SERVE = pathlib.Path(__file__).resolve().parents[2] / "tools" / "web" / "serve.py"


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = pathlib.Path(cls.tmp.name) / "web"
        root.mkdir()
        files = {
            "index.html": b"<!doctype html>page",
            "index.html.br": b"BR-page",
            "index.html.gz": b"GZ-page",
            "frostpop.wasm": b"\0asm-plain",
            "frostpop.wasm.br": b"BR-wasm",
            "frostpop.js": b"js-plain",
            "frostpop.js.gz": b"GZ-js",
            "frostpop.data": b"data",
            "manifest.webmanifest": b"{}",
            "icon-192.png": b"PNG",
            "notes.unknownkind": b"x",
        }
        for name, body in files.items():
            (root / name).write_bytes(body)
        (pathlib.Path(cls.tmp.name) / "secret.txt").write_bytes(b"outside")
        cls.proc = subprocess.Popen([sys.executable, str(SERVE), "--root", str(root), "--port", "0", "--quiet"],
                                    stdout=subprocess.PIPE, text=True)
        line = cls.proc.stdout.readline()
        found = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if not found:
            cls.proc.kill()
            raise RuntimeError(f"serve.py did not say where it listens: {line!r}")
        cls.port = int(found.group(1))

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait(10)
        cls.proc.stdout.close()
        cls.tmp.cleanup()

    def get(self, path, encoding=None, method="GET"):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        headers = {"Accept-Encoding": encoding} if encoding is not None else {}
        conn.request(method, path, headers=headers)
        r = conn.getresponse()
        body = r.read()
        conn.close()
        return r, body

    def test_content_types_and_encodings(self):
        cases = [
            # path, Accept-Encoding, status, type, encoding, body
            ("/", "br, gzip", 200, "text/html; charset=utf-8", "br", b"BR-page"),
            ("/index.html", "gzip", 200, "text/html; charset=utf-8", "gzip", b"GZ-page"),
            ("/index.html", "", 200, "text/html; charset=utf-8", None, b"<!doctype html>page"),
            ("/index.html", "br;q=0, gzip", 200, "text/html; charset=utf-8", "gzip", b"GZ-page"),
            ("/frostpop.wasm?v=abc", "gzip, deflate, br", 200, "application/wasm", "br", b"BR-wasm"),
            ("/frostpop.wasm", "gzip", 200, "application/wasm", None, b"\0asm-plain"),
            ("/frostpop.js", "br, gzip", 200, "text/javascript; charset=utf-8", "gzip", b"GZ-js"),
            ("/frostpop.data", None, 200, "application/octet-stream", None, b"data"),
            ("/manifest.webmanifest", "br", 200, "application/manifest+json; charset=utf-8", None, b"{}"),
            ("/icon-192.png", "br", 200, "image/png", None, b"PNG"),
        ]
        for path, enc, status, ctype, coding, body in cases:
            with self.subTest(path=path, enc=enc):
                r, got = self.get(path, enc)
                self.assertEqual(r.status, status)
                self.assertEqual(r.getheader("Content-Type"), ctype)
                self.assertEqual(r.getheader("Content-Encoding"), coding)
                self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
                self.assertEqual(got, body)
                self.assertEqual(int(r.getheader("Content-Length")), len(body))

    def test_versioned_addresses_may_be_kept_and_the_page_is_asked_again(self):
        r, _ = self.get("/frostpop.wasm?v=abc")
        self.assertIn("immutable", r.getheader("Cache-Control"))
        r, _ = self.get("/index.html")
        self.assertEqual(r.getheader("Cache-Control"), "no-cache")

    def test_refuses_what_is_not_the_build(self):
        for path in ["/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/index.html.br", "/nothing.js",
                     "/notes.unknownkind", "//etc/passwd"]:
            with self.subTest(path=path):
                r, body = self.get(path, "br")
                self.assertEqual(r.status, 404)
                self.assertNotIn(b"outside", body)

    def test_head_sends_headers_only(self):
        r, body = self.get("/frostpop.data", None, method="HEAD")
        self.assertEqual(r.status, 200)
        self.assertEqual(r.getheader("Content-Length"), "4")
        self.assertEqual(body, b"")


if __name__ == "__main__":
    unittest.main()
