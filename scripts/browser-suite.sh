#!/usr/bin/env bash
# One browser suite against fresh programs: scripts/browser-suite.sh BUILD SUITE.
# The suite reads VARNEL_URL (the served pages), VARNEL_SCREENSHOTS, VARNEL_DATA_DIR (the program's
# data folder, whose competition files a suite may read with the command-line tool), VARNEL_BIN (the
# build's programs), and for a signed-in suite
# VARNEL_SERVICE_URL and VARNEL_SERVICE_LOG (the service's console, where sign-in codes are printed).
# A signed-in suite's service answers the fencer look-ups from NAME.signed-in.lookups.json beside
# the suite when there is one.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
suite=$2
name=$(basename "$suite" .test.mjs)
for program in varnel varnel-service; do
  if [[ ! -x "$build/bin/$program" ]]; then
    echo "browser: $build/bin/$program is not built" >&2
    exit 1
  fi
done

work=$(mktemp -d)
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap stop EXIT

wait_for_address() {  # FILE PID → the first loopback address printed in FILE
  local address=""
  for _ in $(seq 1 200); do
    address=$(grep -o -m 1 'http://127\.0\.0\.1:[0-9]*' "$1" || true)
    if [[ -n "$address" ]]; then
      echo "$address"
      return 0
    fi
    if ! kill -0 "$2" 2> /dev/null; then
      echo "browser: a program ended before printing its address: $(cat "$1")" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "browser: no address printed within 20 s" >&2
  return 1
}

service_args=()
service_env=()
if [[ "$name" == *.signed-in ]]; then
  # A suite's look-ups file beside it (NAME.signed-in.lookups.json) is what its service's fencer
  # search and membership look-up answer from.
  lookups=()
  lookups_file=$(cd "$root/web" && realpath -m "${suite%.test.mjs}.lookups.json")
  if [[ -f "$lookups_file" ]]; then lookups=(--lookups "$lookups_file"); fi
  "$build/bin/varnel-service" --port 0 --data-dir "$work/service" "${lookups[@]}" > "$work/service.out" 2>&1 &
  pids+=("$!")
  service=$(wait_for_address "$work/service.out" "$!")
  service_args=(--service "$service")
  service_env=(VARNEL_SERVICE_URL="$service" VARNEL_SERVICE_LOG="$work/service.out")
fi

mkdir "$work/data"
"$build/bin/varnel" --serve --port 0 --data-dir "$work/data" "${service_args[@]}" > "$work/stdout" 2> "$work/stderr" &
pids+=("$!")
url="$(wait_for_address "$work/stdout" "$!")/"

echo "browser: $name against $url"
cd "$root/web"
status=0
env VARNEL_URL="$url" VARNEL_SCREENSHOTS="$build/screenshots" VARNEL_DATA_DIR="$work/data" VARNEL_BIN="$build/bin" \
  "${service_env[@]}" \
  node --test --test-reporter=spec "$suite" || status=$?
if ((status != 0)); then
  echo "browser: the program's own output:" >&2
  tail -n 40 "$work/stderr" >&2
fi
exit "$status"
