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
