#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs the game's main job headless.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
./build/release/apps/game "$@"
