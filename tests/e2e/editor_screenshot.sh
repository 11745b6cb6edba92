#!/bin/sh
# Runs `orvane-host editor` under an Xvfb of its own and checks that the screenshot it writes is
# a PNG of the editor's size (147 x 129 for "Ring Modulator Mono").
# Usage: editor_screenshot.sh ORVANE_HOST BUNDLE OUT.png
set -u
tool=$1
bundle=$2
out=$3

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: skipped"
  exit 0
fi

rm -f "$out"
fifo=$(mktemp -u)
mkfifo "$fifo"
exec 3<>"$fifo"
rm -f "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null' EXIT
read -r display <&3 || { echo "Xvfb did not start"; exit 1; }
exec 3<&-

DISPLAY=":$display" "$tool" editor "$bundle" --class "Ring Modulator Mono" \
  --screenshot "$out" --after 300 || { echo "orvane-host editor failed"; exit 1; }

test -s "$out" || { echo "no screenshot at $out"; exit 1; }
# The PNG signature, then IHDR with the width and height as big-endian 32-bit numbers.
signature=$(od -An -tx1 -N8 "$out" | tr -d ' \n')
test "$signature" = "89504e470d0a1a0a" || { echo "$out is not a PNG file"; exit 1; }
size=$(od -An -tu1 -j16 -N8 "$out" |
  awk '{ printf "%dx%d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
test "$size" = "147x129" || { echo "screenshot is $size, want 147x129"; exit 1; }
echo "screenshot $out: $size"
