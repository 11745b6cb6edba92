#!/usr/bin/env bash
# The main job: set up, build the bundle, install it where hosts look, and
# show it working through the host tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --install build --component module
bundle="${HOME}/.vst3/Ring Modulator.vst3"
echo "Installed: ${bundle}"
./build/tools/host/orvane-host list "${bundle}"

# Audio through every class: the built-in test signal (2 s of a 220 Hz sine with a noise burst)
# rendered through the installed bundle into out/ at the repository root.
mkdir -p out
for class in "Mono:mono" "Stereo:stereo" "Quad:quad" "Mono (2009):mono-2009"; do
  ./build/tools/host/orvane-host render "${bundle}" --class "Ring Modulator ${class%%:*}" \
    "out/${class##*:}.wav"
done
echo "Rendered: $(pwd)/out/{mono,stereo,quad,mono-2009}.wav (32-bit float WAV)"
