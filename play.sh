#!/usr/bin/env bash
# Installs what is missing, builds, and plays Smile Safari in a window.
# Without a display it says so and runs the game headless with --autoplay instead.
# Extra arguments go to the game (see README: options).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --game-only
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the game headless with --autoplay instead." >&2
  exec build/smile-safari --headless --autoplay --playthroughs 1 "$@"
fi
exec build/smile-safari "$@"
