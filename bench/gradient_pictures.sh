#!/usr/bin/env bash
# The README's two gradient pictures: the gradient fill of a 256x32 image and
# ImageMagick's -ordered-dither o8x8,6 of the same ideal ramp (given to it in
# 16 bits), each enlarged three times without smoothing.
#
#   bench/gradient_pictures.sh [FROM/TO] [OUT_DIR]   (default 20,30,120/250,200,60 docs)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
ends=${1:-20,30,120/250,200,60}
out=${2:-$here/docs}
convert=/usr/bin/convert  # Debian's ImageMagick (/usr/local/bin may hold a stand-in)
work=$(mktemp -d /tmp/patchwerk-pictures-XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 "$here/bench/make_inputs.py" image "$work/in.png" 256 32
"$here/patchwerk" --plugin-dir "$work/plug" run "$work/in.png" "$work/ours.png" \
  --gradient "$ends" --accept
python3 - "$ends" "$work/ideal.ppm" <<'PY'
import sys
a, b = ([int(v) for v in e.split(",")] for e in sys.argv[1].split("/"))
lin = lambda c: c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
enc = lambda v: 12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
row = bytearray()
for x in range(256):
    t = x / 255
    for ca, cb in zip(a, b):
        v = round(65535 * enc((1 - t) * lin(ca / 255) + t * lin(cb / 255)))
        row += bytes((v >> 8, v & 255))
with open(sys.argv[2], "wb") as f:
    f.write(b"P6\n256 32\n65535\n" + bytes(row) * 32)
PY
"$convert" "$work/ideal.ppm" -ordered-dither o8x8,6 -depth 8 "$work/theirs.png"
"$convert" "$work/ours.png" -scale 300% PNG24:"$out/gradient.png"
"$convert" "$work/theirs.png" -scale 300% PNG24:"$out/gradient-imagemagick.png"
