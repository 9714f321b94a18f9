#!/usr/bin/env bash
# patchwerk-host end to end under Wine: images in and out (checked against
# ImageMagick's raw pixels), unreadable input, area checks, the trace,
# --stop-after, --fail-fetch, batch and repeat. Most cases run the host's test
# plug-in (TestFill.qpf: fills the filter area with the host colour in strips
# of four rows); the real plug-in, when built, is run where no dialog is needed.
#
#   host_cli_test.sh HOST_EXE TEST_PLUGIN [REAL_PLUGIN]
set -uo pipefail
host_exe=$(realpath "$1")
test_plugin=$(realpath "$2")
real_plugin=${3:+$(realpath "$3")}
here=$(cd "$(dirname "$0")/.." && pwd)
wine_run="$here/scripts/wine-run"
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$host_exe" "$work/patchwerk-host.exe"
cp "$test_plugin" "$work/TestFill.qpf"
cd "$work" || exit 1

. "$here/host/cli_test_lib.sh"

# Writes the expected raw pixels: the input's, with rows T..B-1 and columns
# L..R-1 set to the given plane bytes.
expect_fill() {  # in_raw width planes T L B R out_raw byte...
  python3 - "$@" <<'EOF'
import sys
src, width, planes, t, l, b, r, dst = sys.argv[1:9]
width, planes, t, l, b, r = map(int, (width, planes, t, l, b, r))
value = bytes(int(v) for v in sys.argv[9:])
data = bytearray(open(src, "rb").read())
for y in range(t, b):
    for x in range(l, r):
        at = (y * width + x) * planes
        data[at:at + planes] = value
open(dst, "wb").write(data)
EOF
}

same_bytes() { cmp -s "$1" "$2" || { echo "  $1 and $2 differ" >&2; false; }; }

# Fixtures, 13 x 7 and 37 x 17, from raw bytes that a script makes.
python3 - <<'EOF'
w, h = 13, 7
open("g.raw", "wb").write(bytes((7 * i + 3) % 256 for i in range(w * h)))
open("c.raw", "wb").write(bytes((11 * i + 5) % 256 for i in range(w * h * 3)))
open("a.raw", "wb").write(bytes((13 * i + 1) % 256 if i % 4 != 3 else 40 + i % 200
                                for i in range(w * h * 4)))
open("big.raw", "wb").write(bytes((3 * i) % 256 for i in range(37 * 17 * 3)))
EOF
"$convert" -size 13x7 -depth 8 gray:g.raw -define png:color-type=0 g.png
"$convert" -size 13x7 -depth 8 gray:g.raw -type Palette -compress None BMP3:g.bmp
"$convert" -size 13x7 -depth 8 rgb:c.raw PNG24:c.png
"$convert" -size 13x7 -depth 8 rgb:c.raw BMP3:c.bmp
"$convert" -size 13x7 -depth 8 rgba:a.raw PNG32:a.png
"$convert" -size 37x17 -depth 8 rgb:big.raw PNG24:big.png
printf 'this is no image\n' >junk.png

#--- about --resource: the descriptive resource -----------------------------------
filter_info='menu=Patchwerk...
category=Sonstige Filter
entrypoint=ENTRYPOINT
modes=Grayscale,RGB,CMYK,HSL,HSB,Multichannel,Duotone,Lab'
host --plugin TestFill.qpf about --resource
check "about --resource prints the descriptive resource" [ "$(cat out)" = "$filter_info" ]
check "about --resource exits 0" status_is 0
host --plugin TestFill.qpf list --resource
check "--resource goes with about alone" status_is 2

#--- Images: 1, 3 and 4 planes, PNG and BMP, in one batch ------------------------
# The fill at 1,2,5,9 with colour 10,20,30 shows the planes the host chose:
# grey gets 10, RGB 10,20,30, RGBA 10,20,30,255. RGBA into a BMP keeps RGB.
host --plugin TestFill.qpf --color 10,20,30 --area 1,2,5,9 --trace batch.trace \
  run g.png g_out.png g.bmp g_out.bmp c.png c_out.png c.bmp c_out.bmp a.png a_out.png \
  a.png a_out.bmp
check "batch of six pairs exits 0" status_is 0
while read -r in out kind planes bytes; do
  raw "$in" "$kind" >in.raw
  expect_fill in.raw 13 "$planes" 1 2 5 9 expected.raw $bytes
  raw "$out" "$kind" >out.raw
  check "$in -> $out: $kind pixels, filled where asked" same_bytes expected.raw out.raw
done <<'EOF'
g.png g_out.png gray 1 10
g.bmp g_out.bmp gray 1 10
c.png c_out.png rgb 3 10 20 30
c.bmp c_out.bmp rgb 3 10 20 30
a.png a_out.png rgba 4 10 20 30 255
a.png a_out.bmp rgb 3 10 20 30
EOF
check "grey PNG stays one plane" has <(identify -format '%[type]\n' g_out.png) Grayscale
check "RGBA PNG keeps its alpha" has <(identify -format '%[channels]\n' a_out.png) a
check "batch: parameters only on the first pair" \
  [ "$(grep '^selector' batch.trace | tr '\n' ' ')" = "selector 1 -> 0 selector 2 -> 0 \
selector 3 -> 0 selector 5 -> 0 $(for i in 1 2 3 4 5; do printf 'selector 2 -> 0 selector 3 -> 0 selector 5 -> 0 '; done)" ]

# --planes overrides what the file gives: grey from RGB is its luminance.
# (The fill touches only the top-left pixel, which the expectation sets to 0.)
host --plugin TestFill.qpf --planes 1 --area 0,0,1,1 run c.png c_grey.png
python3 - <<'EOF' >luminance.raw
import sys
d = open("c.raw", "rb").read()
sys.stdout.buffer.write(bytes((299 * d[i] + 587 * d[i + 1] + 114 * d[i + 2] + 500) // 1000
                              for i in range(0, len(d), 3)))
EOF
expect_fill luminance.raw 13 1 0 0 1 1 expected.raw 0
raw c_grey.png gray >out.raw
check "--planes 1 gives the luminance" same_bytes expected.raw out.raw

#--- The whole image filled: the input's pixels are not decoded ------------------
# Where the header tells the planes, a fill of the whole image starts from a
# fresh buffer; the files must be byte for byte those of the decoding path
# (PATCHWERK_HOST_ALWAYS_DECODE), for every kind of input, with and without
# --planes. Palettes and tRNS chunks are decoded as before.
"$convert" -size 13x7 -depth 8 rgb:c.raw -colors 5 PNG8:p.png
"$convert" -size 13x7 -depth 8 rgba:a.raw -colors 5 PNG8:pt.png
"$convert" -size 13x7 -depth 8 rgb:c.raw -depth 16 PNG48:c16.png
"$convert" -size 13x7 -depth 8 rgba:a.raw -depth 16 PNG64:a16.png
"$convert" -size 13x7 -depth 8 rgba:a.raw -define bmp3:alpha=true BMP3:a32.bmp
python3 - <<'EOF'
import struct, zlib
def chunks(path):
    d, i = open(path, "rb").read(), 8
    while i < len(d):
        n, = struct.unpack(">I", d[i:i + 4])
        yield d[i + 4:i + 8], d[i + 8:i + 8 + n]
        i += 12 + n
def write(path, parts):
    out = b"\x89PNG\r\n\x1a\n"
    for kind, data in parts:
        out += struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    open(path, "wb").write(out)
def scrambled(parts):
    return [(k, bytes(b ^ 0x5a for b in v) if k == b"IDAT" else v) for k, v in parts]
# RGB and grey with a tRNS chunk (one colour transparent).
parts = list(chunks("c.png"))
write("ct.png", parts[:1] + [(b"tRNS", struct.pack(">HHH", 5, 16, 27))] + parts[1:])
grey = list(chunks("g.png"))
write("gt.png", grey[:1] + [(b"tRNS", struct.pack(">H", 3))] + grey[1:])
# Pixel data that no decoder takes, the chunks otherwise whole.
for name in ("g", "gt", "c", "ct", "a", "p", "pt", "c16", "a16"):
    write("scrambled_%s.png" % name, scrambled(chunks(name + ".png")))
# A header of 32767 x 32767 RGBA pixels (4 GiB), its data a stub.
write("huge.png", [(b"IHDR", struct.pack(">IIBBBBB", 32767, 32767, 8, 6, 0, 0, 0)),
                   (b"IDAT", zlib.compress(b"\0" * 64)), (b"IEND", b"")])
EOF
check "the 32-bit BMP fixture has 32 bits" [ "$(od -An -tu1 -j28 -N2 a32.bmp | tr -s ' ')" = " 32 0" ]
for planes in "" 1 3 4; do
  for in in g.png gt.png c.png ct.png a.png p.png pt.png c16.png a16.png g.bmp c.bmp a32.bmp; do
    for ext in png bmp; do
      what="whole fill of $in into .$ext${planes:+ with --planes $planes}"
      PATCHWERK_HOST_ALWAYS_DECODE=1 host --plugin TestFill.qpf --color 10,20,30 \
        ${planes:+--planes $planes} run "$in" "decoded.$ext"
      host --plugin TestFill.qpf --color 10,20,30 ${planes:+--planes $planes} run "$in" "whole.$ext"
      check "$what: exit 0" status_is 0
      check "$what: the decoding path's bytes" same_bytes "decoded.$ext" "whole.$ext"
      rm -f "decoded.$ext" "whole.$ext"
    done
  done
done
# Which inputs are decoded shows on pixel data that no decoder takes.
while read -r name status; do
  host --plugin TestFill.qpf run "scrambled_$name.png" scrambled_out.png
  check "whole fill of $name.png with unreadable pixel data: exit $status" status_is "$status"
done <<'EOF'
g 0
gt 3
c 0
ct 3
a 0
p 3
pt 3
c16 0
a16 0
EOF
host --plugin TestFill.qpf --area 0,0,7,12 run scrambled_c.png scrambled_out.png
check "a fill short of one column decodes the pixels" has err "cannot decode scrambled_c.png"
PATCHWERK_HOST_ALWAYS_DECODE=1 host --plugin TestFill.qpf run scrambled_c.png scrambled_out.png
check "PATCHWERK_HOST_ALWAYS_DECODE decodes the pixels" has err "cannot decode scrambled_c.png"
host --plugin TestFill.qpf --area 0,0,40,40 run scrambled_c.png scrambled_out.png
check "whole fill, an area beyond the image: refused with the image's size" \
  has err "--area 0,0,40,40 reaches outside scrambled_c.png, which is 13 x 7 pixels"
host --plugin TestFill.qpf run huge.png huge_out.png
check "whole fill too large for memory: exit 3" status_is 3
check "whole fill too large for memory: says why" \
  has err "cannot read huge.png: not enough memory for an image of 32767x32767"
check "whole fill too large for memory: no output" absent huge_out.png

#--- The trace, progress and time on a 37 x 17 image ------------------------------
host --plugin TestFill.qpf --trace t.trace --time run big.png big_out.png
check "17 rows: exit 0" status_is 0
expected_trace="selector 1 -> 0
selector 2 -> 0"
for top in 0 4 8 12 16; do
  bottom=$((top + 4)); [ $bottom -gt 17 ] && bottom=17
  expected_trace+="
reportProgress $top 17
testAbort -> 0
fetchAreas outputArea=$top,0,$bottom,37 -> 0"
done
expected_trace+="
reportProgress 27 17
selector 3 -> 0
selector 5 -> 0"
check "trace: one line per selector and service call" [ "$(cat t.trace)" = "$expected_trace" ]
check "--time prints filter-seconds" grep -qE '^filter-seconds=[0-9]+\.[0-9]{6}$' err
check "no progress bar when stderr is no terminal" lacks err '%'
# Per pair as well; the pairs' times add up to the total. No dialog, no
# dialog's opening time.
time_lines() {  # the --time lines of err, as "pair=K" or "total", and whether they add up
  python3 - <<'EOF'
import re
pairs, total = [], None
for line in open("err"):
    m = re.fullmatch(r"pair=(\d+) filter-seconds=(\d+\.\d{6})\n", line)
    if m:
        pairs.append((int(m.group(1)), float(m.group(2))))
    m = re.fullmatch(r"filter-seconds=(\d+\.\d{6})\n", line)
    if m:
        total = float(m.group(1))
adds_up = total is not None and abs(sum(t for _, t in pairs) - total) < 5e-6 * (len(pairs) + 1)
print(" ".join("pair=%d" % k for k, _ in pairs), "total" if total is not None else "", adds_up)
EOF
}
host --plugin TestFill.qpf --time run big.png batch1_out.png c.png batch2_out.png
check "--time: a line per pair, then the total" [ "$(time_lines)" = "pair=1 pair=2 total True" ]
check "--time: no dialog, no opening time" lacks err "dialog-ready-seconds"
# A terminal from util-linux's script, where it can make one.
if command -v script >/dev/null && script -qc true /dev/null </dev/null >/dev/null 2>&1; then
  script -qc "'$wine_run' patchwerk-host.exe --plugin TestFill.qpf run big.png tty_out.png" \
    /dev/null </dev/null >tty.log 2>&1
  check "progress bar on a terminal, ending at 100%" has tty.log "[##############################] 100%"
  check "progress bar on a terminal starts at 0%" has tty.log "[..............................]   0%"
fi

#--- Stop and fetch failures -------------------------------------------------------
host --plugin TestFill.qpf --trace stop.trace --stop-after 2 run big.png stop_out.png
check "stop-after 2: result -128, in words" has err "result: stopped as --stop-after asked (-128)"
check "stop-after 2: exit 1" status_is 1
check "stop-after 2: no output" absent stop_out.png
check "stop-after 2: the third testAbort says stop" \
  [ "$(grep -c '^testAbort' stop.trace) $(grep '^testAbort' stop.trace | tail -1)" = "3 testAbort -> 1" ]
check "stop-after 2: two strips fetched" [ "$(grep -c '^fetchAreas' stop.trace)" = 2 ]

host --plugin TestFill.qpf --trace fail.trace --fail-fetch 2,-5 run big.png fail_out.png
check "fail-fetch 2,-5: result -5, in words" has err "result: fetchAreas failed as --fail-fetch asked (-5)"
check "fail-fetch 2,-5: exit 1" status_is 1
check "fail-fetch 2,-5: no output" absent fail_out.png
check "fail-fetch 2,-5: the second fetch fails" has fail.trace "fetchAreas outputArea=4,0,8,37 -> -5"
check "fail-fetch 2,-5: finish still runs" [ "$(tail -2 fail.trace | tr '\n' ' ')" = \
  "selector 3 -> -5 selector 5 -> 0 " ]

# The seventh fetch is the second strip of the second pair: the first output
# stays, the second is not written.
host --plugin TestFill.qpf --fail-fetch 7,-9 run big.png first.png big.png second.png
check "batch failing in pair 2: result -9" has err "(-9)"
check "batch failing in pair 2: first output written" [ -s first.png ]
check "batch failing in pair 2: second output not written" absent second.png

# Ctrl+C (SIGINT, which Wine passes on as one) while the output is saved:
# the save stops, the output stays as it was, no temporary file is left. The
# image (a header of 16000 x 16000 RGBA, filled whole) takes long enough to
# save that the signal comes while its temporary file is there.
python3 - <<'EOF'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
open("large.png", "wb").write(b"\x89PNG\r\n\x1a\n" +
    chunk(b"IHDR", struct.pack(">IIBBBBB", 16000, 16000, 8, 6, 0, 0, 0)) +
    chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b""))
EOF
mkdir saving && echo kept >saving/out.png
(. "$here/scripts/wine-env.sh" && exec wine patchwerk-host.exe --plugin TestFill.qpf run large.png \
  saving/out.png) >out 2>err &
saver=$!
while kill -0 $saver 2>/dev/null && ! compgen -G 'saving/out.png.*.tmp' >/dev/null; do :; done
kill -INT $saver 2>/dev/null
wait $saver
rc=$?
tr -d '\r' <err >err.n && mv err.n err
check "Ctrl+C while saving: exit 3" status_is 3
check "Ctrl+C while saving: says so" has err "cannot write saving/out.png: the save was stopped"
check "Ctrl+C while saving: the output stays" [ "$(cat saving/out.png)" = kept ]
check "Ctrl+C while saving: no temporary file stays" [ "$(ls saving)" = out.png ]

#--- Areas the host refuses ----------------------------------------------------------
# Outside the image, empty or inverted: the command line is refused, naming
# the area as typed (and the image's size).
for area in 0,0,4,14 -2,0,3,5 200,200,300,300; do
  rm -f area_out.png
  host --plugin TestFill.qpf --area "$area" run c.png area_out.png
  check "area $area: a usage error" status_is 2
  check "area $area: names it and the image's size" \
    has err "--area $area reaches outside c.png, which is 13 x 7 pixels"
  check "area $area: no output" absent area_out.png
done
for area in 0,3,4,3 0,5,4,2 3,0,3,13 5,0,2,13; do
  rm -f area_out.png
  host --plugin TestFill.qpf --area "$area" run c.png area_out.png
  check "area $area: a usage error" status_is 2
  check "area $area: says it is empty" has err "--area $area is empty"
  check "area $area: no output" absent area_out.png
done
cp c.png "grün.png"
host --plugin TestFill.qpf --area 3,0,4,13 run "grün.png" "grün_aus.png"
raw "grün_aus.png" rgb >out.raw
expect_fill c.raw 13 3 3 0 4 13 expected.raw 0 0 0
check "names beyond ASCII: filled where asked" same_bytes expected.raw out.raw

#--- Paths as the user gave them ------------------------------------------------------
host --plugin TestFill.qpf --display-path 'Z:\nowhere\photo.png|~/photo.png' \
  run 'Z:\nowhere\photo.png' shown_out.png
check "--display-path: the message shows the user's spelling" \
  has err "cannot read ~/photo.png: no such file"
check "--display-path: not the translated one" lacks err 'Z:\nowhere'
host --plugin TestFill.qpf --display-path 'no bar' about
check "--display-path without a bar: usage error" status_is 2

#--- Pixels of larger images, and names of every kind ---------------------------------
# Photo-like images of an odd width, read in every way the host has (24-bit
# pixels in place, 32-bit ARGB in place, grey converted in bands); the filled
# copy must be ImageMagick's drawing of the same rectangle, pixel for pixel.
"$convert" -size 1201x1003 -seed 7 plasma:fractal -blur 0x1 PNG24:photo.png
"$convert" photo.png -colorspace gray -define png:color-type=0 photo_grey.png
"$convert" photo.png -alpha set -channel A -fx 'j/h' +channel PNG32:photo_rgba.png
same_pixels() {  # file, expected file
  local ae
  ae=$(compare -metric AE "$1" "$2" null: 2>&1)
  [ "$ae" = 0 ] || { echo "  $1: $ae pixels differ from $2" >&2; false; }
}
while read -r in out fill; do
  host --plugin TestFill.qpf --color 10,20,30 --area 17,9,950,1190 run "$in" "$out"
  "$convert" "$in" -fill "$fill" -draw 'rectangle 9,17 1189,949' "expected_$out"
  check "$in -> $out: exit 0" status_is 0
  check "$in -> $out: the fill and every other pixel as expected" same_pixels "$out" "expected_$out"
done <<'EOF'
photo.png photo_out.png rgb(10,20,30)
photo.png photo_out.bmp rgb(10,20,30)
photo_grey.png photo_grey_out.png gray(10)
photo_rgba.png photo_rgba_out.png rgba(10,20,30,1)
EOF
#--- The host's PNG codec against ImageMagick, libpng and GDI+ -----------------------
# Each kind the host decodes itself, of odd shapes, one of them cut into
# pieces that split rows: the filled copy must be ImageMagick's drawing,
# libpng (pngfix) must find every chunk and the zlib stream whole, and
# decoding through GDI+ (PATCHWERK_HOST_GDIPLUS_PNG) must give the same file.
"$convert" photo.png -crop 37x1+100+100 +repage PNG24:row.png
"$convert" photo.png -crop 1x29+100+100 +repage PNG24:column.png
"$convert" photo_rgba.png -crop 53x29+7+7 +repage -depth 16 PNG64:rgba16.png
"$convert" photo.png -crop 53x29+7+7 +repage -depth 16 PNG48:rgb16.png
"$convert" photo_grey.png -crop 53x29+7+7 +repage -depth 16 -define png:color-type=0 grey16.png
"$convert" -size 2500x2100 -seed 9 plasma:fractal -blur 0x1 PNG24:pieces.png
while read -r in area fill; do
  out=codec_$in
  host --plugin TestFill.qpf --color 10,20,30 --area "$area" run "$in" "$out"
  check "codec $in: exit 0" status_is 0
  check "codec $in: libpng finds the file whole" pngfix -q "$out"
  PATCHWERK_HOST_GDIPLUS_PNG=1 host --plugin TestFill.qpf --color 10,20,30 --area "$area" \
    run "$in" "gdiplus_$out"
  check "codec $in: decoded as GDI+ decodes it" same_bytes "gdiplus_$out" "$out"
  PATCHWERK_HOST_GDIPLUS_PNG=1 host --plugin TestFill.qpf --color 10,20,30 --area "$area" \
    run "$out" "again_$out"
  check "codec $in: GDI+ reads what the host wrote" same_pixels "again_$out" "$out"
  if [ "$fill" != - ]; then
    IFS=, read -r t l b r <<<"$area"
    "$convert" "$in" -fill "$fill" -draw "rectangle $l,$t $((r - 1)),$((b - 1))" "expected_$out"
    check "codec $in: ImageMagick sees the fill and every other pixel" \
      same_pixels "$out" "expected_$out"
  fi
done <<'EOF'
g.png 1,2,5,9 gray(10)
c.png 1,2,5,9 rgb(10,20,30)
a.png 1,2,5,9 rgba(10,20,30,1)
row.png 0,3,1,9 rgb(10,20,30)
column.png 3,0,9,1 rgb(10,20,30)
photo_rgba.png 17,9,950,1190 rgba(10,20,30,1)
pieces.png 100,7,2000,2490 rgb(10,20,30)
grey16.png 1,2,5,9 -
rgb16.png 1,2,5,9 -
rgba16.png 1,2,5,9 -
EOF

# IN equal to OUT: the output takes the input's place; no temporary file stays.
mkdir same && cp photo.png same/photo.png
host --plugin TestFill.qpf --color 10,20,30 --area 17,9,950,1190 run same/photo.png same/photo.png
check "IN equal to OUT: exit 0" status_is 0
check "IN equal to OUT: the input is the filled image" same_pixels same/photo.png expected_photo_out.png
check "IN equal to OUT: nothing else in its folder" [ "$(ls same)" = photo.png ]

# Greek, Cyrillic and CJK names, in a folder whose path passes 260 characters.
long=$work
for part in Verzeichnis-mit-einem-recht-langen-Namen-Nummer-eins \
  Verzeichnis-mit-einem-recht-langen-Namen-Nummer-zwei Ελληνικά-Кириллица-漢字-drei \
  Verzeichnis-mit-einem-recht-langen-Namen-Nummer-vier Verzeichnis-mit-einem-recht-langen-Namen-5; do
  long="$long/$part"
done
mkdir -p "$long"
cp c.png "$long/Bild-Ωμέγα-Щука-画像.png"
host --plugin TestFill.qpf --color 10,20,30 --area 1,2,5,9 --trace "$long/t.trace" \
  run "$long/Bild-Ωμέγα-Щука-画像.png" "$long/Ausgabe-Ωμέγα-Щука-画像.png"
check "names beyond the code page, a path of ${#long} characters: exit 0" status_is 0
raw c.png >in.raw
expect_fill in.raw 13 3 1 2 5 9 expected.raw 10 20 30
raw "$long/Ausgabe-Ωμέγα-Щука-画像.png" >out.raw
check "names beyond the code page, long path: filled where asked" same_bytes expected.raw out.raw
check "names beyond the code page, long path: the trace is there" [ -s "$long/t.trace" ]

# IN equal to OUT on a full disk: the write fails, says so, and the input stays.
if mkdir full && mount -t tmpfs -o size=256k patchwerk-full full 2>/dev/null; then
  trap 'umount "$work/full"; rm -rf "$work"' EXIT
  "$convert" -size 160x160 -seed 3 xc: +noise Random PNG24:full/in.png
  cp full/in.png kept.png
  dd if=/dev/zero of=full/filler bs=4k 2>/dev/null
  host --plugin TestFill.qpf --area 0,0,80,80 run full/in.png full/in.png
  check "full disk: exit 3" status_is 3
  check "full disk: says so" has err "cannot write full/in.png: the disk is full"
  check "full disk: the input is intact" cmp -s kept.png full/in.png
  check "full disk: no temporary file stays" [ "$(ls full | tr '\n' ' ')" = "filler in.png " ]
else
  echo "host_cli: no tmpfs can be mounted here (not root?); the full-disk case is left out"
fi

#--- Images too large for memory ------------------------------------------------------
# A BMP header of 32767 x 32767 pixels at 32 bits: 4 GiB, more than the
# 32-bit host can address.
python3 - <<'EOF'
import struct
w = h = 32767
header = struct.pack("<2sIHHI", b"BM", (54 + 4 * w * h) & 0xFFFFFFFF, 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 32, 0, 0, 2835, 2835, 0, 0)
open("huge.bmp", "wb").write(header + info + bytes(64))
EOF
host --plugin TestFill.qpf run huge.bmp huge_out.png
check "huge image: exit 3" status_is 3
check "huge image: says why" has err "cannot read huge.bmp: not enough memory for an image of 32767x32767"
check "huge image: no output" absent huge_out.png
# A file of a usual size cut short is no matter of memory.
head -c 3000 photo.png >cut.png
host --plugin TestFill.qpf run cut.png cut_out.png
check "cut image: exit 3" status_is 3
check "cut image: cannot be decoded" has err "cannot decode cut.png: the file ends before its last row"

#--- Files that cannot be read, plug-ins that cannot be loaded -----------------------
host --plugin TestFill.qpf run c.png ok_out.png junk.png junk_out.png
check "undecodable input: exit 3" status_is 3
check "undecodable input: says so" has err "cannot decode junk.png"
check "undecodable input: no output for it" absent junk_out.png
check "undecodable input: the pair before it is written" [ -s ok_out.png ]

host --plugin TestFill.qpf run missing.png missing_out.png
check "missing input: exit 3" status_is 3
check "missing input: says so" has err "cannot read missing.png: no such file"
check "missing input: no output" absent missing_out.png

host --plugin NoSuch.qpf run c.png nosuch_out.png
check "missing plug-in: exit 3" status_is 3
check "missing plug-in: says so" has err "cannot load the plug-in NoSuch.qpf"

host --plugin TestFill.qpf run c.png out.gif
check "unwritable output type: usage error" status_is 2

# Mistakes on the command line: the status and one line naming what was typed.
while IFS='|' read -r status args says; do
  read -ra words <<<"$args"
  rm -f mistake_out.png
  host --plugin TestFill.qpf "${words[@]}"
  check "'$args': status $status" status_is "$status"
  check "'$args': one line" [ "$(grep -c '' err)" = 1 ]
  check "'$args': says '$says'" has err "$says"
  check "'$args': no output" absent mistake_out.png
done <<'EOF'
2|--area 200,200,300,300 run c.png mistake_out.png|--area 200,200,300,300 reaches outside c.png, which is 13 x 7 pixels
2|--color #C8782 run c.png mistake_out.png|--color wants R,G,B (each 0 to 255) or #RRGGBB, not "#C8782"
2|--size 8 run c.png mistake_out.png|--size 8 sets the size of what --mix or --gradient makes
2|--size 4 --generate run c.png mistake_out.png|--resize 4 resizes the selected pattern
2|--resize 9 run c.png mistake_out.png|--resize wants a pattern size from 2 to 8, not "9"
3|run c.png no_such_folder/mistake_out.png|cannot write no_such_folder/mistake_out.png: its folder does not exist
EOF

# A colour as #RRGGBB, as colour pickers write it, is the same colour.
host --plugin TestFill.qpf --color '#C87828' --area 0,0,1,1 run c.png hex_out.png
expect_fill c.raw 13 3 0 0 1 1 expected.raw 200 120 40
raw hex_out.png rgb >out.raw
check "--color #C87828 fills with 200,120,40" same_bytes expected.raw out.raw

#--- repeat and about ------------------------------------------------------------------
host --plugin TestFill.qpf --trace repeat.trace repeat c.png repeat_out.png
check "repeat in a new process: nothing chosen, result 1" \
  has err "result: no pattern chosen yet: use run first (1)"
check "repeat: no output" absent repeat_out.png
check "repeat: prepare, start, finish only" [ "$(grep '^selector' repeat.trace | tr '\n' ' ')" = \
  "selector 2 -> 0 selector 3 -> 1 selector 5 -> 0 " ]

host --plugin TestFill.qpf --trace about.trace about
check "about: exit 0" status_is 0
check "about: one selector 0" [ "$(cat about.trace)" = "selector 0 -> 0" ]

#--- The real plug-in, where no dialog is needed ------------------------------------------
if [ -n "$real_plugin" ] && [ -f "$real_plugin" ]; then
  mkdir real
  cp "$real_plugin" real/Patchwerk.qpf
  host --plugin real/Patchwerk.qpf about --resource
  check "real plug-in: about --resource" [ "$(cat out)" = "$filter_info" ]
  # list: the collections with their patterns in the dialog's order (by
  # name), read and not changed; a newer file says what the dialog would.
  host --plugin real/Patchwerk.qpf list
  check "real plug-in: list of a new folder" has out "(no collections yet"
  check "real plug-in: list makes no collection" absent "real/Patchwerk -Sammlungen/Sammlung.col"
  mkdir -p "real/Patchwerk -Sammlungen"
  python3 - "real/Patchwerk -Sammlungen" <<'EOF'
import struct, sys
def record(name, size):
    cells = b"".join(struct.pack(">i", 5) + bytes(8) for _ in range(64))
    return bytes([len(name)]) + name.ljust(31, b"\0") + cells + bytes(4) + struct.pack(">ii", 0, size)
folder = sys.argv[1]
open(folder + "/Zweite.col", "wb").write(struct.pack(">i", 2) + record(b"Karo", 3) +
                                          record(b"Blau", 2) + record(b"Gr\xfcn", 8))
open(folder + "/Neu.col", "wb").write(struct.pack(">i", 16))
EOF
  cp "real/Patchwerk -Sammlungen/Zweite.col" before.col
  host --plugin real/Patchwerk.qpf list
  check "real plug-in: list exits 0" status_is 0
  check "real plug-in: list shows a collection and its patterns in order, with sizes" \
    [ "$(sed -n '/^Zweite  (3)$/,+3p' out)" = "$(printf 'Zweite  (3)\n  Blau\t2x2\n  Grün\t8x8\n  Karo\t3x3')" ]
  check "real plug-in: list shows a newer file's message" \
    [ "$(sed -n '/^Neu  (0)$/,+1p' out)" = "$(printf 'Neu  (0)\n  (Falsche Versionsnummer in der Sammlungsdatei (Neu.col))')" ]
  check "real plug-in: list leaves the file as it was" cmp -s before.col "real/Patchwerk -Sammlungen/Zweite.col"
  echo halb >"real/Patchwerk -Sammlungen/Patchwerk-Speichern-00000001-1.tmp"
  host --plugin real/Patchwerk.qpf list
  check "real plug-in: list leaves a leftover of a save to the writers" \
    [ -f "real/Patchwerk -Sammlungen/Patchwerk-Speichern-00000001-1.tmp" ]
  check "real plug-in: list takes no lock" absent "real/Patchwerk -Sammlungen/Patchwerk-Speichern.lock"
  rm -r "real/Patchwerk -Sammlungen"

  host --plugin real/Patchwerk.qpf --trace real.trace repeat c.png real_out.png
  check "real plug-in: repeat with nothing chosen gives result 1" \
    has err "result: no pattern chosen yet: use run first (1)"
  check "real plug-in: no output" absent real_out.png
  check "real plug-in: prepare, start, finish" [ "$(grep '^selector' real.trace | tr '\n' ' ')" = \
    "selector 2 -> 0 selector 3 -> 1 selector 5 -> 0 " ]
  check "real plug-in: start fetched nothing" lacks real.trace fetchAreas
else
  echo "host_cli: the real plug-in is not built; its cases are left out"
fi

echo "host_cli: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
