#!/usr/bin/env bash
# The main job: set up, build both bundles, install them where hosts look, and
# show them working: the VST3 bundle through the host tool, the LV2 bundle
# through Debian's LV2 tools.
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

# The LV2 bundle: installed beside the VST3 one, listed and read by Debian's LV2 tools, and a
# 2 s stereo 220 Hz sine (16-bit WAV) rendered by lv2apply through the Stereo plug-in at 1 kHz.
cmake --install build --component lv2
lv2_bundle="${HOME}/.lv2/ring-modulator.lv2"
echo "Installed: ${lv2_bundle}"
export LV2_PATH="${HOME}/.lv2:/usr/lib/lv2"
lv2ls | grep '/lv2/'
lv2info "$(lv2ls | grep '/lv2/stereo$')" | sed -n '2,4p;/Presets:/,/^$/p;/Port 0:/,/Default:/p'
python3 - <<'PY'
import math, struct, wave
with wave.open("out/sine-220.wav", "wb") as f:
    f.setnchannels(2); f.setsampwidth(2); f.setframerate(48000)
    f.writeframes(b"".join(struct.pack("<hh", v, v) for v in
        (int(16000 * math.sin(2 * math.pi * 220 * n / 48000)) for n in range(96000))))
PY
lv2apply -i out/sine-220.wav -o out/stereo-lv2-1khz.wav -c frequency 1000 \
  "$(lv2ls | grep '/lv2/stereo$')"
echo "Rendered: $(pwd)/out/stereo-lv2-1khz.wav (lv2apply, Frequency 1000 Hz)"
