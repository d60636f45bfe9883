#!/usr/bin/env bash
# Starts the demo server and the application against it (both already built in $1).
#
# The application finds its servers the way every installation does: the server settings file
# "server_settings.conf" in its data folder. The demo runs in a data folder of its own (under the
# build folder), so its session and local database stay apart from any real installation, and
# the settings that the demo server writes are placed there before the program starts.
set -euo pipefail
BUILD_DIR="${1:-build}"
SERVER="$BUILD_DIR/tests/bin/fake_server"
APP="$BUILD_DIR/out/quorvel"
if [ ! -x "$APP" ]; then
  echo "run-demo: $APP was not built" >&2
  exit 1
fi
if [ ! -x "$SERVER" ]; then
  echo "run-demo: $SERVER was not built" >&2
  exit 1
fi
DEMO_HOME="$(cd "$BUILD_DIR" && pwd)/demo-home"
export XDG_DATA_HOME="$DEMO_HOME/data"
SETTINGS_DIR="$XDG_DATA_HOME/com.halvaro/quorvel"
mkdir -p "$SETTINGS_DIR"

PORT_FILE="$(mktemp)"
"$SERVER" --demo --port-file "$PORT_FILE" &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null || true; rm -f "$PORT_FILE"' EXIT
for _ in $(seq 1 50); do [ -s "$PORT_FILE" ] && break; sleep 0.1; done
if [ ! -s "$PORT_FILE" ]; then
  echo "run-demo: the demo server did not start" >&2
  exit 1
fi
cp "$PORT_FILE" "$SETTINGS_DIR/server_settings.conf"
echo "Sign in with kasir@demo.test / rahasia123"
"$APP"
