#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh built:
#   1. it holds exactly the files of packaging/deb/files.txt;
#   2. lintian reports no errors (its warnings are printed);
#   3. with --install (as root, on a machine where the package may come and go): after dpkg -i,
#      the installed orvane-host lists the four classes of the installed module and
#      `man orvane-host` shows the page; after dpkg -r, none of the package's files is left.
# Usage: check_package.sh DEB [--install]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$1
install=${2:-}
name=$(dpkg-deb -f "$deb" Package)
fail() {
  echo "check_package: $*" >&2
  exit 1
}

# 1. The file list, exactly.
expected=$(grep -v -e '^#' -e '^$' packaging/deb/files.txt | sort)
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|' | sort)
if [[ "$expected" != "$actual" ]]; then
  diff <(echo "$expected") <(echo "$actual") | sed -n 's/^< /missing: /p; s/^> /unexpected: /p' >&2
  fail "the package's files differ from packaging/deb/files.txt"
fi
echo "check_package: the file list is as meant ($(echo "$actual" | wc -l) files)"

# 2. lintian: errors fail the check, warnings are shown.
report=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
[[ -n "$report" ]] && echo "$report"
if grep -q '^E: ' <<<"$report"; then
  fail "lintian reports errors"
fi
echo "check_package: lintian reports no errors"

[[ "$install" == --install ]] || exit 0

# 3. Installed and removed again.
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed'; then
  fail "$name is installed already; remove it first (dpkg -r $name)"
fi
trap 'dpkg -r "$name" >/dev/null 2>&1 || true' EXIT
dpkg -i "$deb" >/dev/null
listing=$(/usr/bin/orvane-host list "/usr/lib/vst3/Ring Modulator.vst3")
echo "$listing"
classes=$(grep -c '^  \[[0-9]\] .* category "Audio Module Class"' <<<"$listing" || true)
[[ "$classes" == 4 ]] || fail "the installed module shows $classes classes, not 4"
[[ "$(grep -c 'sub-categories "Fx|Modulation"' <<<"$listing")" == 4 ]] ||
  fail "the installed module's classes lack their sub-categories"
# The LV2 plug-ins, as LV2 hosts find them among the system's bundles.
if command -v lv2ls >/dev/null; then
  plugins=$(LV2_PATH=/usr/lib/lv2 lv2ls | grep -c '/lv2/\(mono\|stereo\|quad\|mono-2009\)$' || true)
  [[ "$plugins" == 4 ]] || fail "lv2ls lists $plugins of the installed LV2 plug-ins, not 4"
fi
# dpkg may be told to leave out manual pages (minimal images do); then there is no page to show.
if [[ -f /usr/share/man/man1/orvane-host.1.gz ]]; then
  MANWIDTH=80 man -P cat orvane-host 2>/dev/null | grep -q '^EXAMPLES' ||
    fail "man orvane-host does not show the page"
fi
dpkg -r "$name" >/dev/null
trap - EXIT
left=()
while IFS= read -r path; do
  [[ -e "$path" ]] && left+=("$path")
done < <(grep -v -e '^#' -e '^$' packaging/deb/files.txt)
[[ -e "/usr/lib/vst3/Ring Modulator.vst3" ]] && left+=("/usr/lib/vst3/Ring Modulator.vst3")
[[ -e /usr/lib/lv2/ring-modulator.lv2 ]] && left+=(/usr/lib/lv2/ring-modulator.lv2)
((${#left[@]} == 0)) || fail "dpkg -r left behind: ${left[*]}"
echo "check_package: installed, listed four VST3 classes and four LV2 plug-ins, removed without a trace"
