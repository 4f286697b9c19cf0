#!/usr/bin/env bash
# Builds Framlet and starts its window. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target Framlet

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Framlet on a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a build/default/src/Framlet "$@"
fi
exec build/default/src/Framlet "$@"
