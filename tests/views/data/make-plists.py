#!/usr/bin/env python3
"""Writes the property list fixtures of the viewer tests with Python's own
binary property list writer (plistlib), so the reader is checked against a
writer it shares nothing with. Run from this folder; needs ImageMagick for the
picture.

  page.webarchive  a saved page: HTML with a style sheet, a picture whose
                   address holds a non-ASCII letter, a frame with an archive
                   of its own, a script, and entries the viewer must skip
                   (a string among the subresources, a resource without a
                   MIME type)
  types.plist      one object of each kind the reader converts or skips
"""
import datetime
import plistlib
import subprocess

BASE = "https://example.org/articles/"

picture = subprocess.run(
    ["/usr/bin/convert", "-size", "10x7", "xc:#d02020", "-strip", "png:-"],
    check=True, capture_output=True).stdout

main_html = """<html><head><meta charset="utf-8"><title>Archive Title</title>
<link rel="stylesheet" href="style.css">
<script>document.title = "script ran";</script>
</head><body>
<h1 id="heading">Archived Heading</h1>
<p id="text">The quick brown fox jumps over the lazy dog. Café crème.</p>
<img id="picture" src="images/bild-\u00e4.png">
<img id="missing" src="https://tracker.example.net/pixel.gif">
<iframe id="frame" src="frame.html" width="300" height="80"></iframe>
<p>Fox trot at the end.</p>
</body></html>
""".encode("utf-8")

frame_html = b"<html><body><p id='framed'>Framed Text</p></body></html>"

archive = {
    "WebMainResource": {
        "WebResourceData": main_html,
        "WebResourceURL": BASE + "page.html",
        "WebResourceMIMEType": "text/html",
        "WebResourceTextEncodingName": "UTF-8",
        "WebResourceFrameName": "",
    },
    "WebSubresources": [
        {
            "WebResourceData": b"#heading { color: rgb(0, 128, 0); }",
            "WebResourceURL": BASE + "style.css",
            "WebResourceMIMEType": "text/css",
        },
        "not a resource",
        {
            "WebResourceData": picture,
            "WebResourceURL": BASE + "images/bild-\u00e4.png",
            "WebResourceMIMEType": "image/png",
        },
        {
            "WebResourceData": b"no type",
            "WebResourceURL": BASE + "untyped.bin",
        },
    ],
    "WebSubframeArchives": [
        {
            "WebMainResource": {
                "WebResourceData": frame_html,
                "WebResourceURL": BASE + "frame.html",
                "WebResourceMIMEType": "text/html",
                "WebResourceFrameName": "<!--framePath //<!--frame0-->-->",
            },
        },
    ],
}

with open("page.webarchive", "wb") as f:
    plistlib.dump(archive, f, fmt=plistlib.FMT_BINARY, sort_keys=True)

types = {
    "false": False,
    "true": True,
    "byte": 200,
    "short": 60000,
    "int": 2000000000,
    "negative": -5,
    "long": 1 << 40,
    "double": 1.5,
    "data": b"\x00\x01\xfe\xff",
    "ascii": "plain",
    "unicode": "gr\u00fc\u00dfe \u2013 \u65e5\u672c",
    "long ascii": "x" * 2000,
    "date": datetime.datetime(2020, 5, 17, 12, 0, 0),
    "uid": plistlib.UID(7),
    "array": [1, "two", [3]],
    "nested": {"inner": {"deep": "value"}},
}

with open("types.plist", "wb") as f:
    plistlib.dump(types, f, fmt=plistlib.FMT_BINARY, sort_keys=True)
