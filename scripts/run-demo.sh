#!/usr/bin/env bash
# Starts the demo server and the application against it (both already built in $1).
set -euo pipefail
BUILD_DIR="${1:-build}"
SERVER="$BUILD_DIR/tests/bin/fake_server"
APP="$BUILD_DIR/out/quorvel"
if [ ! -x "$APP" ]; then
  echo "run-demo: $APP was not built" >&2
  exit 1
fi
CONFIG_ARGS=()
if [ -x "$SERVER" ]; then
  PORT_FILE="$(mktemp)"
  "$SERVER" --demo --port-file "$PORT_FILE" &
  SERVER_PID=$!
  trap 'kill $SERVER_PID 2>/dev/null || true; rm -f "$PORT_FILE"' EXIT
  for _ in $(seq 1 50); do [ -s "$PORT_FILE" ] && break; sleep 0.1; done
  CONFIG_ARGS=(--server-config "$PORT_FILE")
fi
"$APP" "${CONFIG_ARGS[@]}"
