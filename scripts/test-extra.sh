#!/usr/bin/env bash
# The test suites that are not CTest: the pages' unit tests and the browser suite.
# Each suite is added here by the area that brings it.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
for suite in "$root"/scripts/tests.d/*.sh; do
  [[ -e "$suite" ]] || continue
  echo "== $(basename "$suite" .sh)"
  bash "$suite" "$build"
done
