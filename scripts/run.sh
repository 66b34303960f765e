#!/usr/bin/env bash
# Starts Varnel: the window when a display is present, else serve mode, which prints the address.
set -euo pipefail
build=${1:-build}
shift || true
program="$build/bin/varnel"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program" "$@"
fi
exec "$program" --serve "$@"
