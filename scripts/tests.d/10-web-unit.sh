#!/usr/bin/env bash
# The pages' unit tests (Vitest), run in web/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root/web"
[[ -d node_modules ]] || npm ci --no-audit --no-fund --loglevel=error
npx vitest run
