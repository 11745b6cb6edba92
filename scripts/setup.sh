#!/usr/bin/env bash
# Installs every Debian package the project needs, then configures and builds
# the release tree in build/. Idempotent: fast when everything is there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libxcb1-dev libxcb-xtest0-dev libpng-dev zlib1g-dev libfreetype-dev fonts-liberation2
  libsndfile1-dev xvfb xdotool
  clang libclang-rt-14-dev libcairo2-dev
  dpkg-dev lintian man-db
  lv2-dev liblilv-dev lilv-utils jalv jackd2
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A German locale, so tests can prove that numbers never follow the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if ! dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q 'install ok installed'; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq locales
  fi
  sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

# configure_and_build DIR [cmake options...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}

if [[ "${ORVANE_SETUP_ONLY_PACKAGES:-0}" != 1 ]]; then
  configure_and_build build -DCMAKE_BUILD_TYPE=Release -DORVANE_UNITY=ON
fi
