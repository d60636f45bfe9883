#!/usr/bin/env bash
# Installs every Debian package that building, testing and running quorvel needs.
# Idempotent and quiet: does nothing when all packages are present, and runs
# `apt-get update` at most once when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache lld pkg-config git openssl clang-format python3
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev qt6-multimedia-dev
  qt6-connectivity-dev qt6-positioning-dev libqt6opengl6-dev qt6-l10n-tools
  qcoro-qt6-dev
  libsqlite3-dev sqlite3 nlohmann-json3-dev libfontconfig-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcups2-dev libqrencode-dev libzint-dev libzxing-dev librlottie-dev
  xvfb xauth fonts-dejavu-core fonts-manrope fonts-material-design-icons-iconfont dbus
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "install-deps: installing ${#missing[@]} package(s): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
