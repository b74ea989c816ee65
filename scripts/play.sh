#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go
# to the game (for example --headless --autoplay).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target dealership >/dev/null
exec "$root/build/app/dealership" "$@"
