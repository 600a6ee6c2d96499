#!/usr/bin/env python3
"""check_pictures.py FOLDER -- the figures that manualetto_pictures drew are
well formed and of the page size, 1200 x 800 (pixels of a PNG, points of an
SVG or a PDF), and nothing else is in the folder (no temporary file left).

  PNG  the signature, every chunk's CRC, IHDR first with the size, the image
       data inflating to exactly the rows of that size, IEND last;
  SVG  parses as XML, an <svg> root with that width, height and viewBox,
       and drawn content;
  PDF  %PDF- at the start, %%EOF at the end, startxref pointing at the
       cross-reference table, one page with that MediaBox.
"""
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib
from pathlib import Path

WIDTH, HEIGHT = 1200, 800
EXPECTED = sorted(
    [f"risposta_chebisheff.{e}" for e in ("png", "svg", "pdf")]
    + [f"nomogramma_chebisheff.{e}" for e in ("png", "svg", "pdf")]
    + ["risposta_ellittico.png", "risposta_butterworth.png", "nomogramma_ellittico.png",
       "risposta_100_celle.png"])
BYTES_PER_PIXEL = {2: 3, 6: 4}  # colour types RGB and RGBA, 8 bits each


def check_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "no PNG signature"
    pos, chunks, idat = 8, [], b""
    while pos < len(data):
        if pos + 12 > len(data):
            return "truncated chunk"
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            return f"bad CRC in {kind!r}"
        chunks.append(kind)
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if chunks[0] != b"IHDR" or chunks[-1] != b"IEND":
        return f"chunks {chunks[0]!r} … {chunks[-1]!r}"
    if (width, height) != (WIDTH, HEIGHT):
        return f"{width} x {height}"
    if depth != 8 or colour not in BYTES_PER_PIXEL or interlace != 0:
        return f"depth {depth}, colour type {colour}, interlace {interlace}"
    rows = zlib.decompress(idat)
    if len(rows) != height * (1 + width * BYTES_PER_PIXEL[colour]):
        return f"{len(rows)} bytes of image data"
    return None


def number_of(length):
    match = re.fullmatch(r"([0-9.]+)(pt|px)?", length or "")
    return float(match.group(1)) if match else None


def check_svg(data):
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        return f"not XML: {error}"
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        return f"root {root.tag}"
    size = (number_of(root.get("width")), number_of(root.get("height")))
    if size != (WIDTH, HEIGHT):
        return f"width {root.get('width')}, height {root.get('height')}"
    if root.get("viewBox", "").split() != ["0", "0", str(WIDTH), str(HEIGHT)]:
        return f"viewBox {root.get('viewBox')}"
    paths = sum(1 for e in root.iter() if e.tag.endswith("}path"))
    if paths < 100:
        return f"only {paths} paths"
    return None


def check_pdf(data):
    if not data.startswith(b"%PDF-"):
        return "no %PDF- header"
    if not data.rstrip().endswith(b"%%EOF"):
        return "no %%EOF trailer"
    start = re.search(rb"startxref\s+(\d+)\s+%%EOF\s*$", data)
    if not start or data[int(start.group(1)):int(start.group(1)) + 4] != b"xref":
        return "startxref does not point at xref"
    boxes = re.findall(rb"/MediaBox\s*\[\s*([-\d.\s]+)\]", data)
    if [b.split() for b in boxes] != [[b"0", b"0", str(WIDTH).encode(), str(HEIGHT).encode()]]:
        return f"MediaBox {boxes}"
    if len(re.findall(rb"/Type\s*/Page\b", data)) != 1:
        return "not one page"
    return None


CHECKS = {".png": check_png, ".svg": check_svg, ".pdf": check_pdf}


def main():
    folder = Path(sys.argv[1])
    passed = failed = 0
    found = sorted(p.name for p in folder.iterdir())
    if found != EXPECTED:
        print(f"FAILED: the folder holds {found}")
        failed += 1
    for name in EXPECTED:
        path = folder / name
        problem = CHECKS[path.suffix](path.read_bytes()) if path.exists() else "missing"
        if problem:
            print(f"FAILED: {name}: {problem}")
            failed += 1
        else:
            print(f"ok: {name}")
            passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
