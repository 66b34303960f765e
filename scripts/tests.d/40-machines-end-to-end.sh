#!/usr/bin/env bash
# A simulated scoring machine talks to a running `varnel --serve` as a real one would: from its own
# network host (a network namespace with a virtual cable), both sides on the Cyrano port 50100.
# Proves: the machine's piste is registered and its datagrams reach the pages as `cyrano` events,
# and a `cyrano_send` from a page reaches the machine.
set -euo pipefail
build=${1:-build}
bin="$build/bin"

if [[ $(id -u) -ne 0 ]] || ! ip netns list >/dev/null 2>&1; then
  echo "machines end-to-end: skipped (needs root and network namespaces)"
  exit 0
fi

work=$(mktemp -d)
namespace="varnel-machine-$$"
host_side="vmh$$"
machine_side="vmm$$"
# A private link between this host and the simulated machine, inside namespaces made here.
host_ip=10.231.77.1
machine_ip=10.231.77.2
varnel_pid=""
events_pid=""

cleanup() {
  [[ -n "$events_pid" ]] && kill "$events_pid" 2>/dev/null || true
  [[ -n "$varnel_pid" ]] && kill "$varnel_pid" 2>/dev/null && wait "$varnel_pid" 2>/dev/null || true
  ip link del "$host_side" 2>/dev/null || true
  ip netns del "$namespace" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$namespace"
ip link add "$host_side" type veth peer name "$machine_side"
ip link set "$machine_side" netns "$namespace"
ip addr add "$host_ip/30" dev "$host_side"
ip link set "$host_side" up
ip netns exec "$namespace" ip addr add "$machine_ip/30" dev "$machine_side"
ip netns exec "$namespace" ip link set "$machine_side" up
ip netns exec "$namespace" ip link set lo up

"$bin/varnel" --serve --port 0 --data-dir "$work/data" > "$work/varnel.out" 2> "$work/varnel.err" &
varnel_pid=$!
for _ in $(seq 100); do
  grep -q 'http://127.0.0.1:' "$work/varnel.out" 2>/dev/null && break
  sleep 0.1
done
address=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/varnel.out" | head -n 1)
[[ -n "$address" ]] || { echo "varnel did not start:"; cat "$work/varnel.err"; exit 1; }
secret=$(curl -s "$address" | grep -o 'name="varnel-secret" content="[0-9a-f]*"' | grep -o '[0-9a-f]\{16,\}')
[[ -n "$secret" ]] || { echo "no secret in the served page"; exit 1; }

bridge() {
  curl -s -o "$work/answer" -w '%{http_code}' -X POST -H "x-varnel-secret: $secret" \
    -H 'content-type: application/json' --data "$2" "${address}bridge/$1"
}

status=$(bridge cyrano_status '{}')
grep -q '"listening":true' "$work/answer" || { echo "varnel is not listening: $(cat "$work/answer")"; exit 1; }

# The pages' view of the machines: the event stream, kept open while the machine talks.
curl -s -N -H "x-varnel-secret: $secret" "${address}bridge/events" > "$work/events" &
events_pid=$!
sleep 0.5

cat > "$work/machine.script" <<'SCRIPT'
hello
info state F score 2 1 right.name "E. DURAND" left.name "K. NAGY"
expect DISP 10
info state E score 5 3 status V D
SCRIPT
ip netns exec "$namespace" "$bin/cyrano-sim" --host "$host_ip" --piste "Piste 7" --script "$work/machine.script" \
  > "$work/machine.out" 2>&1 &
machine_pid=$!

# Wait until the host has heard the machine, then answer it as the Machines page would.
for _ in $(seq 50); do
  grep -q '"piste":"Piste 7"' "$work/events" 2>/dev/null && break
  sleep 0.1
done
grep -q '"piste":"Piste 7"' "$work/events" || { echo "no cyrano event for the machine"; cat "$work/events"; exit 1; }
status=$(bridge cyrano_send '{"piste":"Piste 7","text":"|EFP1|DISP|Piste 7||%|"}')
[[ "$status" == 200 ]] || { echo "cyrano_send answered $status: $(cat "$work/answer")"; exit 1; }
status=$(bridge cyrano_send '{"piste":"piste 7","text":"|EFP1|DISP|piste 7||%|"}')
[[ "$status" == 422 ]] && grep -qx 'No machine on that piste' "$work/answer" \
  || { echo "an unknown piste was not refused: $status $(cat "$work/answer")"; exit 1; }

wait "$machine_pid" || { echo "the machine never received its DISP:"; cat "$work/machine.out"; exit 1; }
sleep 0.3
heard=$(grep -c '^data: {"piste":"Piste 7","text":"|EFP1|' "$work/events" || true)
[[ "$heard" -ge 3 ]] || { echo "expected 3 datagrams handed to the pages, saw $heard:"; cat "$work/events"; exit 1; }
echo "machines end-to-end: machine on $machine_ip heard ($heard datagrams), DISP delivered, unknown piste refused"
