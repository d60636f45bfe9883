#!/usr/bin/env bash
# Installs what is missing, builds, and runs every benchmark (Release build in build-bench/).
# Every program runs to its end; the command then fails when any of them failed a check (its
# rows say "ERROR OCCURRED" and it names each one in a closing "FAILED <program> <case>: <why>"
# line) or ended otherwise than well, and repeats those lines last.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=build-bench bash scripts/build.sh -DCMAKE_BUILD_TYPE=Release
export QT_QPA_PLATFORM=offscreen
output=$(mktemp)
trap 'rm -f "$output"' EXIT
failures=()
# The benchmarks are the *_bench programs; the others beside them are programs they start.
for b in build-bench/bench/bin/*_bench; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "=== $name"
  status=0
  # Only the error stream passes through tee (kept for the closing list); the rows go straight out.
  { "$b" "$@" 2>&1 1>&3 3>&- | tee "$output" >&2; } 3>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    mapfile -t named < <(grep "^FAILED $name " "$output" || true)
    if [ "${#named[@]}" -eq 0 ]; then
      named=("FAILED $name: ended with status $status")
    fi
    failures+=("${named[@]}")
  fi
done
if [ "${#failures[@]}" -ne 0 ]; then
  echo "=== ${#failures[@]} failed:" >&2
  printf '%s\n' "${failures[@]}" >&2
  exit 1
fi
