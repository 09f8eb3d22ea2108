#!/usr/bin/env bash
# Installs what is missing, builds the release configuration, starts the game backend on a free loopback
# port with its database under ./var/, and walks the game's road headless against it (`game --autoplay`).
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
trap 'kill "$backend" 2>/dev/null; wait "$backend" 2>/dev/null || true' EXIT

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

GAME_BACKEND_API_KEY="$api_key" ./build/release/apps/game --backend "$url" --data-dir var/game \
  --autoplay --max-seconds 600 "$@"
