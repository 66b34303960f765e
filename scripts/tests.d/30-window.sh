#!/usr/bin/env bash
# The desktop window under a virtual display: the program starts, the splash window gives way to
# the main window, the main page calls `cyrano_status` through the web view's bridge, and a
# snapshot of the main window is saved. Checks the answer line and the PNG; a first run with the
# Cyrano port held by another program checks that the windows open all the same.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
[[ "$build" = /* ]] || build="$root/$build"
program="$build/bin/varnel"
[[ -x "$program" ]] || { echo "window check: $program is not built" >&2; exit 1; }

work=$(mktemp -d)
holder=""
trap '[[ -z "$holder" ]] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
snapshot="$work/main.png"

fail() {
  echo "window check: $*" >&2
  echo "--- output" >&2; cat "$work/out" >&2
  echo "--- errors" >&2; tail -n 40 "$work/err" >&2
  exit 1
}

run_window() {
  local status=0
  rm -f "$snapshot"
  # No session bus or accessibility bus under Xvfb; compositing off saves memory there.
  env VARNEL_WINDOW_CHECK="$snapshot" WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1 GDK_BACKEND=x11 \
    timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24' \
    "$program" --data-dir "$work/data" >"$work/out" 2>"$work/err" || status=$?
  [[ $status -eq 0 ]] || fail "the program ended with $status"
}

# With the Cyrano port held by another program the windows still open, and the page learns why
# no machine can be heard. (Should something else hold the port already, it is held all the same.)
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
try: s.bind(("0.0.0.0", 50100))
except OSError: pass
open(sys.argv[1], "w").close()
time.sleep(300)' "$work/held" &
holder=$!
for _ in $(seq 1 100); do [[ -e "$work/held" ]] && break; sleep 0.1; done
run_window
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
holder=""
taken=$(grep '^Window check: ' "$work/out" || true)
[[ "$taken" == 'Window check: cyrano_status answered {"port":50100,"listening":false,"problem":"'*'(os error '* ]] ||
  fail "with the port taken: $taken"

run_window
line=$(grep '^Window check: ' "$work/out" || true)
[[ -n "$line" ]] || fail "no answer line"
[[ "$line" == 'Window check: cyrano_status answered {"port":50100,"listening":'* ]] || fail "unexpected answer: $line"
[[ "$line" == *'"addresses":['* ]] || fail "the answer has no addresses: $line"

# A PNG of the main window's page: the signature, then the IHDR width and height.
[[ -s "$snapshot" ]] || fail "no snapshot at $snapshot"
[[ "$(head -c 8 "$snapshot" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "the snapshot is not a PNG"
width=$((16#$(od -An -tx1 -j16 -N4 "$snapshot" | tr -d ' \n')))
height=$((16#$(od -An -tx1 -j20 -N4 "$snapshot" | tr -d ' \n')))
((width >= 900 && height >= 600)) || fail "the snapshot is ${width}x${height}, smaller than the main window's minimum"
# A page that drew something is not one flat colour; a black or blank snapshot compresses to almost nothing.
(($(stat -c %s "$snapshot") > 20000)) || fail "the snapshot looks empty ($(stat -c %s "$snapshot") bytes)"

# Stopped with SIGTERM once its windows are up, the program ends as serve mode does: status 0.
status=0
env WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1 GDK_BACKEND=x11 \
  timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24' \
  bash -c '"$0" --data-dir "$1" & pid=$!; sleep 5; kill -TERM "$pid"; wait "$pid"' \
  "$program" "$work/data" >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 0 ]] || fail "stopped with SIGTERM, the program ended with $status"

if [[ -n "${VARNEL_KEEP_SNAPSHOT:-}" ]]; then cp "$snapshot" "$VARNEL_KEEP_SNAPSHOT"; fi
echo "$line"
