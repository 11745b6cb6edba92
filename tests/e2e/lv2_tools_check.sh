#!/bin/sh
# lv2ls lists exactly the bundle's four plug-ins, and lv2info reads each without a word on
# standard error, showing the frequency port's range and the three presets.
# Usage: lv2_tools_check.sh LV2_PATH VENDOR_URL
set -u
export LV2_PATH="$1"
base="$2/lv2"
status=0
fail() { echo "FAIL: $*"; status=1; }

listed=$(lv2ls 2>/tmp/lv2ls.$$.err | grep "^$base/" | sort | tr '\n' ' ')
expected="$base/mono $base/mono-2009 $base/quad $base/stereo "
[ "$listed" = "$expected" ] || fail "lv2ls listed '$listed', expected '$expected'"
[ -s /tmp/lv2ls.$$.err ] && fail "lv2ls warned: $(cat /tmp/lv2ls.$$.err)"
rm -f /tmp/lv2ls.$$.err

for slug in mono stereo quad mono-2009; do
  info=$(lv2info "$base/$slug" 2>/tmp/lv2info.$$.err)
  if [ -s /tmp/lv2info.$$.err ]; then fail "lv2info $slug warned: $(cat /tmp/lv2info.$$.err)"; fi
  for want in "Class:             Modulator Plugin" "Symbol:      frequency" \
      "Minimum:     0.010000" "Maximum:     1000.000000" "Default:     10.000000" \
      "port-props#logarithmic" "Default" "Very Light" "Dirty" "ui#X11UI"; do
    echo "$info" | grep -q -- "$want" || fail "lv2info $slug shows no '$want'"
  done
  echo "$slug: $(echo "$info" | grep -c 'Port [0-9]*:') ports"
done
rm -f /tmp/lv2info.$$.err
exit $status
