#!/usr/bin/env bash
# Installs what is missing, builds, and runs every benchmark (Release build in build-bench/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=build-bench bash scripts/build.sh -DCMAKE_BUILD_TYPE=Release
export QT_QPA_PLATFORM=offscreen
# The benchmarks are the *_bench programs; the others beside them are programs they start.
for b in build-bench/bench/bin/*_bench; do
  [ -x "$b" ] || continue
  echo "=== $(basename "$b")"
  "$b" "$@"
done
