#!/usr/bin/env bash
# Starts the stand-in application server on loopback with its embedded database, gives the client a
# connection to it (a connection context merged with `voyadesk setcontext=`), then starts the client
# logged in as the demo user through its automation interface on the session bus (VOYA_LOGIN_DIALOG=1:
# the log-in dialog instead); the password travels in environments and on standard input only,
# never in a command line. Without a display the client runs under Xvfb.
set -euo pipefail

# The client part (run inside the display and the session bus that the main part provides).
client_run() {
  cd "$(dirname "$client")"  # the start page Welcome/Welcome.htm lies beside the program
  if [ "${VOYA_LOGIN_DIALOG:-0}" = 1 ]; then
    echo "run: log in as $user"
    env -u password "$client" "connection=$connection"
    return
  fi
  env -u password "$client" -automation &
  local pid=$!
  # The log-in values go on standard input (printf is the shell's own): no password in any
  # process's arguments.
  printf '%s\n%s\n%s\n\n\n' "$user" "$password" "$connection" | "$(dirname "$client")/voyadesk-startup" ||
    kill "$pid"
  wait "$pid"
}
if [ "${1:-}" = "--client" ]; then
  client_run
  exit
fi

bin=$1
data=${XDG_DATA_HOME:-$HOME/.local/share}/voyadesk-appserver
port=${VOYA_PORT:-8211}
user=${VOYA_USER:-admin}
password=${VOYA_ADMIN_PASSWORD:-admin}
mkdir -p "$(dirname "$data")" && install -d -m 700 "$data"  # the database holds password hashes
client=$bin/apps/voyadesk/voyadesk
# One connection for the stand-in, always the same GUID, so that a second run finds it again.
connection='{7E1D4C2B-5A60-4F3B-9C1E-0D5A8B6F2A11}'

server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true; }
trap cleanup EXIT
VOYA_ADMIN_PASSWORD=$password "$bin/appserver/appserver" --listen 127.0.0.1 --port "$port" \
  --database "$data/appserver.db" --trace-sessions > "$data/appserver.out" 2>&1 &
server_pid=$!
# A new database takes seconds to make (its demo data first): wait for the socket while the server lives.
for _ in $(seq 1200); do
  grep -q '^appserver: socket' "$data/appserver.out" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { echo "run: appserver ended:"; tail -n 5 "$data/appserver.out"; exit 1; }
  sleep 0.1
done

context=$(mktemp)
cat > "$context" <<XML
<ConnectionContext ID="$connection">
  <ApplicationTitle>Велмар - Клиент (стенд)</ApplicationTitle>
  <Connection Name="Стенд на 127.0.0.1:$port" Type="SOCKET"><Socket><Host>127.0.0.1</Host><Port>$port</Port></Socket></Connection>
</ConnectionContext>
XML
QT_QPA_PLATFORM=offscreen "$client" "setcontext=$context"  # merges and ends: no window
rm -f "$context"

export client connection user password
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; starting the client under Xvfb"
  xvfb-run -a dbus-run-session -- bash "$0" --client
elif [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  dbus-run-session -- bash "$0" --client
else
  client_run
fi
