#!/usr/bin/env bash
# Installs what is missing, builds, then starts the local demo server on loopback and the
# application pointed at it through its settings.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
exec bash scripts/run-demo.sh "$BUILD_DIR"
