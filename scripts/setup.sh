#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the project need.
# Idempotent and quick when everything is already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libxml2-dev libcurl4-openssl-dev libsqlite3-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-webengine-dev
  libzstd-dev libmspack-dev libssl-dev libxlsxwriter-dev
  xvfb xauth dbus dbus-x11 fonts-dejavu-core openbox xdotool x11-utils
  clang libclang-rt-14-dev lld
  qt6-declarative-dev poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
