#!/usr/bin/env bash
# The browser suite: headless Chromium against `varnel --serve` from the build folder $1.
# Screenshots of the pages are left in $1/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
program="$build/bin/varnel"
if [[ ! -x "$program" ]]; then
  echo "browser: $program is not built" >&2
  exit 1
fi
[[ -d "$root/web/node_modules" ]] || (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)

work=$(mktemp -d)
mkdir "$work/data"
"$program" --serve --port 0 --data-dir "$work/data" > "$work/stdout" 2> "$work/stderr" &
pid=$!
stop() {
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  rm -rf "$work"
}
trap stop EXIT

url=""
for _ in $(seq 1 200); do
  url=$(grep -o -m 1 'http://127\.0\.0\.1:[0-9]*/' "$work/stdout" || true)
  [[ -n "$url" ]] && break
  if ! kill -0 "$pid" 2> /dev/null; then
    echo "browser: varnel --serve ended before printing its address" >&2
    cat "$work/stdout" "$work/stderr" >&2
    exit 1
  fi
  sleep 0.1
done
if [[ -z "$url" ]]; then
  echo "browser: varnel --serve printed no address within 20 s" >&2
  exit 1
fi

echo "browser: testing $url"
cd "$root/web"
status=0
VARNEL_URL="$url" VARNEL_SCREENSHOTS="$build/screenshots" \
  node --test --test-reporter=spec tests/browser/pages.test.mjs || status=$?
if ((status != 0)); then
  echo "browser: the program's own output:" >&2
  tail -n 40 "$work/stderr" >&2
fi
exit "$status"
