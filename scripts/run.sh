#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the console and runs it against the loopback test
# server with its demo data.
#
#   bash scripts/run.sh            needs a display (DISPLAY or WAYLAND_DISPLAY)
#   bash scripts/run.sh --xvfb     runs the console on a virtual display (nothing to see;
#                                  for a check that it starts on a machine without one)
#   bash scripts/run.sh --no-install   skips the package check
#   bash scripts/run.sh --delay MS     the test server holds every answer back MS milliseconds,
#                                  to try the console on a slow server
#
# The console runs in the folder run/ (not tracked), where it finds "./server_info.xml" and
# keeps "./config.xml". The server list holds the test server and a second entry that nobody
# answers, to show how a failed connection looks. The test server stops when the console ends.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"

USE_XVFB=0
INSTALL=1
SERVER_OPTIONS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --xvfb) USE_XVFB=1 ;;
    --no-install) INSTALL=0 ;;
    --delay)
      if ! [[ "${2:-}" =~ ^[0-9]+$ ]]; then echo "--delay needs milliseconds (see --help)" >&2; exit 2; fi
      SERVER_OPTIONS+=(--delay "$2"); shift ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

if [ "$USE_XVFB" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run this from a desktop session, or add --xvfb to start the console on a virtual display." >&2
  exit 1
fi

if [ "$INSTALL" -eq 1 ]; then
  bash scripts/install-deps.sh
fi

BUILD_DIR="${DESKLOR_RUN_BUILD_DIR:-build-run}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDESKLOR_SANITIZE=OFF \
  -DDESKLOR_TESTS=OFF -DDESKLOR_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "${DESKLOR_JOBS:-$(nproc)}" --target Desklor Wardel testserver
BIN="$ROOT/$BUILD_DIR/bin"

RUN_DIR="$ROOT/run"
mkdir -p "$RUN_DIR"
SERVER_LOG="$RUN_DIR/testserver.log"

SERVER_PID=""
OWN_RUNTIME_DIR=""
clean_up() {
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
    kill -TERM "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  if [ -n "$OWN_RUNTIME_DIR" ]; then rm -rf "$OWN_RUNTIME_DIR"; fi
}
trap clean_up EXIT
trap 'exit 130' INT TERM

# Outside a desktop session (root on a server, a plain ssh login) nobody sets XDG_RUNTIME_DIR,
# and the window layer would say so at every start. The console keeps nothing there: a private
# folder (0700, as the window layer asks) for this run does, and goes with it.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  OWN_RUNTIME_DIR="$(mktemp -d "${TMPDIR:-/tmp}/desklor-runtime.XXXXXX")"
  export XDG_RUNTIME_DIR="$OWN_RUNTIME_DIR"
fi

"$BIN/testserver" --port 0 --data "$ROOT/testserver/data/demo.json" "${SERVER_OPTIONS[@]}" >"$SERVER_LOG" 2>&1 &
SERVER_PID=$!

# The server prints its address once it listens on a free port of 127.0.0.1.
SERVER_URL=""
for _ in $(seq 1 100); do
  SERVER_URL="$(sed -n 's/^testserver listening on \(http:\/\/127\.0\.0\.1:[0-9]*\)$/\1/p' "$SERVER_LOG")"
  [ -n "$SERVER_URL" ] && break
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "$SERVER_URL" ]; then
  echo "The test server did not start; its output:" >&2
  cat "$SERVER_LOG" >&2
  exit 1
fi

# A loopback port where nothing listens: the connection is refused at once.
port_is_closed() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
DEAD_PORT=1
while ! port_is_closed "$DEAD_PORT"; do DEAD_PORT=$((DEAD_PORT + 1)); done

cat >"$RUN_DIR/server_info.xml" <<EOF
<?xml version="1.0" encoding="utf-8"?>
<Config>
  <ServerInfo>
    <Server ServerName="本地测试服务器" ServerIp="$SERVER_URL"/>
    <Server ServerName="不可达的服务器" ServerIp="http://127.0.0.1:$DEAD_PORT"/>
  </ServerInfo>
</Config>
EOF

cat <<EOF

  Test server:  $SERVER_URL   (log: run/testserver.log)
  Server list:  run/server_info.xml ("不可达的服务器" shows a failed connection)

  Demo account: admin     password: 123456
  (zhangwei / 654321 has fewer menus and rights)

EOF

cd "$RUN_DIR"
status=0
if [ "$USE_XVFB" -eq 1 ]; then
  xvfb-run -a -s "-screen 0 1600x900x24" "$BIN/Desklor" || status=$?
else
  "$BIN/Desklor" || status=$?
fi
echo "Desklor ended (exit status $status); stopping the test server."
exit "$status"
