#!/usr/bin/env bash
# Installs what is missing, builds the release configuration, starts the game backend on a free loopback
# port with its database under ./var/ and the room server (game-realtime) beside it, and walks the game's
# road headless against both (`game --autoplay --realtime HOST:PORT`) on the wall clock.
# A second run continues the same profile. Arguments go to the game, e.g. `./play.sh --language Russian`.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

mkdir -p var
chmod 700 var
# The backend and this client share an API key made once for this checkout, never a built-in one.
if [ ! -s var/api-key ]; then
  (umask 077 && od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >var/api-key)
fi
api_key=$(cat var/api-key)

# Prints the address a server started as process $2 announces in its log $3 ("listening on ADDRESS"),
# once it is there; gives up, with the log, when the server exits or 30 s pass. $1 names the server.
listening_address() {
  local name="$1" pid="$2" log="$3" address=""
  for _ in $(seq 1 300); do
    address=$(sed -n 's/^.*listening on \([^ ]*\)$/\1/p' "$log" | head -n 1)
    if [ -n "$address" ]; then
      echo "$address"
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$name did not start:" >&2
      cat "$log" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "$name did not start in time:" >&2
  cat "$log" >&2
  return 1
}

log=var/backend.log
: >"$log"
GAME_BACKEND_API_KEY="$api_key" ./build/release/apps/game-backend --host 127.0.0.1 --port 0 \
  --db var/backend.db --no-access-log >>"$log" 2>&1 &
backend=$!
realtime=""
trap 'kill "$backend" $realtime 2>/dev/null; wait "$backend" $realtime 2>/dev/null || true' EXIT
url=$(listening_address game-backend "$backend" "$log")
echo "game-backend: $url (database var/backend.db, log $log)"

realtime_log=var/realtime.log
: >"$realtime_log"
./build/release/apps/game-realtime --host 127.0.0.1 --port 0 >>"$realtime_log" 2>&1 &
realtime=$!
realtime_address=$(listening_address game-realtime "$realtime" "$realtime_log")
echo "game-realtime: $realtime_address (log $realtime_log)"

# The game runs on the wall clock unless told otherwise: the backend pays nothing for a battle shorter than
# its minimum, which a fast-forwarded clock would make of every battle.
clock=(--clock realtime)
for argument in "$@"; do
  case "$argument" in
    --clock | --clock=*) clock=() ;;
  esac
done
GAME_BACKEND_API_KEY="$api_key" ./build/release/apps/game --backend "$url" --realtime "$realtime_address" \
  --data-dir var/game --autoplay --max-seconds 600 "${clock[@]}" "$@"
