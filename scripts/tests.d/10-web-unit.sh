#!/usr/bin/env bash
# The pages' unit tests (Vitest), run in web/, after the type check of every page and component
# (errors only: a page that does not type-check fails here rather than in a browser).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root/web"
[[ -d node_modules ]] || npm ci --no-audit --no-fund --loglevel=error
npx svelte-kit sync
npx svelte-check --tsconfig ./tsconfig.json --threshold error
npx vitest run
