#!/usr/bin/env bash
# Installs what is missing, builds the release configuration, starts the game backend on a free loopback
# port with its database under ./var/ and the room server (game-realtime) beside it, and walks the game's
# road headless against both (`game --autoplay --realtime HOST:PORT`).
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

log=var/backend.log
: >"$log"
GAME_BACKEND_API_KEY="$api_key" ./build/release/apps/game-backend --host 127.0.0.1 --port 0 \
  --db var/backend.db --no-access-log >>"$log" 2>&1 &
backend=$!
realtime=""
trap 'kill "$backend" $realtime 2>/dev/null; wait "$backend" $realtime 2>/dev/null || true' EXIT

url=""
for _ in $(seq 1 300); do
  url=$(sed -n 's/.*listening on \(http[^ ]*\).*/\1/p' "$log" | head -n 1)
  if [ -n "$url" ]; then
    break
  fi
  if ! kill -0 "$backend" 2>/dev/null; then
    echo "game-backend did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "game-backend did not start in time:" >&2
  cat "$log" >&2
  exit 1
fi
echo "game-backend: $url (database var/backend.db, log $log)"

realtime_log=var/realtime.log
: >"$realtime_log"
./build/release/apps/game-realtime --host 127.0.0.1 --port 0 >>"$realtime_log" 2>&1 &
realtime=$!
realtime_address=""
for _ in $(seq 1 300); do
  realtime_address=$(sed -n 's/^listening on \([^ ]*\)$/\1/p' "$realtime_log" | head -n 1)
  if [ -n "$realtime_address" ]; then
    break
  fi
  if ! kill -0 "$realtime" 2>/dev/null; then
    echo "game-realtime did not start:" >&2
    cat "$realtime_log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$realtime_address" ]; then
  echo "game-realtime did not start in time:" >&2
  cat "$realtime_log" >&2
  exit 1
fi
echo "game-realtime: $realtime_address (log $realtime_log)"

GAME_BACKEND_API_KEY="$api_key" ./build/release/apps/game --backend "$url" --realtime "$realtime_address" \
  --data-dir var/game --autoplay --max-seconds 600 "$@"
