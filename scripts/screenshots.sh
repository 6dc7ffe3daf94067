#!/usr/bin/env bash
# Takes a screenshot of the main window in each theme: docs/screenshots/<Theme>.png, and one of
# every page (tasks, requests, data, images, logs, watches, settings) at 100% on a 1366x768
# screen and at 150% on a 1600x1000 screen: docs/screenshots/<page>-<100|150>.png, and of the tasks
# page during a crawl (docs/screenshots/crawling-<100|150>.png). The pages are
# filled by vorlent-pageshots, which crawls a search, a product and its images from the loopback
# storefront of the tests. The programs run under Xvfb in a private HOME; for the themes Xvfb
# keeps its screen in an XWD file (-fbdir), which is turned into a PNG here.
# Usage: scripts/screenshots.sh [build folder]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
out="$root/docs/screenshots"
mkdir -p "$out"

if [ ! -d "$build" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target vorlent vorlent-pageshots vorlent_translations -j 2
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (package xvfb)" >&2; exit 1; }

tmp="$(mktemp -d "${TMPDIR:-/tmp}/vorlent-shots.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/runtime" "$tmp/tmp" "$tmp/fb"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export XDG_RUNTIME_DIR="$tmp/runtime" TMPDIR="$tmp/tmp"
unset QT_QPA_PLATFORM

xwd_to_png() {
    python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
f = struct.unpack(">25I", data[:100])
header_size, width, height, byte_order = f[0], f[4], f[5], f[7]
bpp, bpl, masks, ncolors = f[11], f[12], f[14:17], f[19]
if bpp != 32:
    sys.exit("unexpected XWD depth %d" % bpp)
pixels = data[header_size + 12 * ncolors:]
order = "<" if byte_order == 0 else ">"
shifts = [(m & -m).bit_length() - 1 for m in masks]
rows = []
for y in range(height):
    line = pixels[y * bpl:y * bpl + width * 4]
    values = struct.unpack(order + "%dI" % width, line)
    row = bytearray(b"\0")
    for v in values:
        row += bytes(((v & m) >> s) & 0xFF for m, s in zip(masks, shifts))
    rows.append(bytes(row))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
PY
}

# One start under Xvfb: wait for the window to settle, copy the screen, end the program.
shoot() {
    local theme="$1"
    rm -f "$tmp/fb/"*
    xvfb-run -a -s "-screen 0 1280x720x24 -fbdir $tmp/fb" bash -c '
        cd "$1" && ./vorlent & pid=$!
        sleep 8
        cp "$2/Xvfb_screen0" "$2/shot.xwd"
        kill "$pid"; wait "$pid" 2>/dev/null || true
    ' _ "$build/bin" "$tmp/fb"
    xwd_to_png "$tmp/fb/shot.xwd" "$out/$theme.png"
    echo "docs/screenshots/$theme.png"
}

conf="$XDG_CONFIG_HOME/Korvane/VORLENT.conf"
for theme in Light Blue Brown Dark; do
    if [ -f "$conf" ]; then
        sed -i "s/^Theme=.*/Theme=$theme/" "$conf"
    fi
    shoot "$theme"
done

# The pages with rows, at both scales; each run starts from an empty private HOME.
pages() {
    local scale="$1" screen="$2"
    rm -rf "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/tmp"
    mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/tmp"
    QT_SCALE_FACTOR="$scale" xvfb-run -a -s "-screen 0 ${screen}x24" "$build/bin/vorlent-pageshots" "$out" |
        sed "s|^$root/||"
}
pages 1 1366x768
pages 1.5 1600x1000
