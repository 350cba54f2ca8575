#!/bin/sh
# Makes the viewer tests' PDF, picture and sound fixtures with the tools that
# other programs use (LibreOffice, ImageMagick, SoX), so the viewers meet files
# as writers bring them. The property list fixtures come from make-plists.py.
# Run from this folder.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# twelve-pages.pdf: A4 pages from LibreOffice, "Chapter N" and a sentence on each.
python3 - "$work/twelve-pages.html" <<'PY'
import sys
parts = []
for i in range(1, 13):
    brk = ' style="page-break-before: always"' if i > 1 else ''
    parts.append(f'<h1{brk}>Chapter {i}</h1><p>This is page {i} of the twelve-page sample. '
                 'The quick brown fox jumps over the lazy dog.</p>')
open(sys.argv[1], 'w').write('<html><body>' + ''.join(parts) + '</body></html>')
PY
soffice --headless --convert-to pdf:writer_pdf_Export --outdir "$work" \
    --infilter="HTML (StarWriter)" "$work/twelve-pages.html" >/dev/null
cp "$work/twelve-pages.pdf" .

# picture.png: 60 x 40, the left half red and the right half blue, so that a
# turn shows where each half went.
/usr/bin/convert -size 60x40 xc:blue -fill red -draw "rectangle 0,0 29,39" -strip picture.png

# tone.wav: half a second of 440 Hz, mono.
sox -n -r 22050 -c 1 -b 16 tone.wav synth 0.5 sine 440
