#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need;
# only what is missing, so running it again costs nothing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libqt6opengl6-dev
  libxkbcommon-dev qt6-charts-dev qt6-tools-dev qt6-tools-dev-tools qt6-documentation-tools
  libqt6sql6-sqlite libsqlite3-dev libsodium-dev sqlite3 mdbtools mdbtools-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
  fonts-noto-color-emoji xvfb xauth poppler-utils zlib1g-dev libarchive-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
