#!/usr/bin/env bash
# The browser suites: headless Chromium against `varnel --serve` from the build folder $1. Each
# suite (web/tests/browser/*.test.mjs) gets a program of its own with an empty data folder, so no
# suite sees another's competitions; a suite named *.signed-in.test.mjs also gets a `varnel-service`
# of its own, which the program is pointed at. Screenshots of the pages go to $1/screenshots/.
#   scripts/tests.d/20-browser.sh build                        every suite
#   scripts/tests.d/20-browser.sh build competitions           the suites whose name holds "competitions"
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
only=${2:-}
[[ -d "$root/web/node_modules" ]] || (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)

status=0
for suite in "$root"/web/tests/browser/*.test.mjs; do
  [[ -z "$only" || "$(basename "$suite")" == *"$only"* ]] || continue
  "$root/scripts/browser-suite.sh" "$build" "$suite" || status=1
done
exit "$status"
