#!/usr/bin/env bash
# Starts the stand-in application server on loopback with its embedded database,
# then the client logged in to it. Without a display the client runs under Xvfb.
set -euo pipefail
bin=$1
data=${XDG_DATA_HOME:-$HOME/.local/share}/voyadesk-appserver
port=${VOYA_PORT:-8211}
mkdir -p "$(dirname "$data")" && install -d -m 700 "$data"  # the database holds password hashes

server_pid=
if [ -x "$bin/appserver/appserver" ]; then
  "$bin/appserver/appserver" --listen 127.0.0.1 --port "$port" --database "$data/appserver.db" &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
  sleep 1
fi

client=("$bin/apps/voyadesk/voyadesk" "connection=127.0.0.1:$port")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; starting the client under Xvfb"
  xvfb-run -a "${client[@]}"
else
  "${client[@]}"
fi
