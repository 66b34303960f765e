# Sourced by the machines' end-to-end check and load run: a running `varnel --serve` on this host
# and a network namespace for simulated machines, joined by a virtual cable, so that both sides
# can use the Cyrano port 50100 as at a venue. Needs root. The caller sets `work` (a scratch
# folder) and `bin` (the built programs), and calls `stop_all` on exit.
#   machines_network COUNT   a namespace whose cable end has COUNT machine addresses, from
#                            $first_machine_ip on; Varnel is $host_ip
#   start_varnel [ENV=VALUE...]   varnel --serve on $work/data (with the online service at
#                            $varnel_service when that is set); sets $address and $secret
#   bridge COMMAND JSON      a page command; the answer in $work/answer, the HTTP status printed
#   in_machines COMMAND...   runs a command on the machines' side

namespace="varnel-machine-$$"
host_side="vmh$$"
machine_side="vmm$$"
host_ip=10.231.77.1
machine_ip=10.231.77.2
first_machine_ip=10.231.77.10
varnel_pid=""

can_make_namespaces() { [[ $(id -u) -eq 0 ]] && ip netns list >/dev/null 2>&1; }

stop_all() {
  [[ -n "$varnel_pid" ]] && kill "$varnel_pid" 2>/dev/null && wait "$varnel_pid" 2>/dev/null || true
  ip link del "$host_side" 2>/dev/null || true
  ip netns del "$namespace" 2>/dev/null || true
}

machines_network() {
  local count=$1
  ip netns add "$namespace"
  ip link add "$host_side" type veth peer name "$machine_side"
  ip link set "$machine_side" netns "$namespace"
  ip addr add "$host_ip/24" dev "$host_side"
  ip link set "$host_side" up
  ip netns exec "$namespace" ip addr add "$machine_ip/24" dev "$machine_side"
  local index
  for ((index = 0; index < count; index++)); do
    ip netns exec "$namespace" ip addr add "10.231.77.$((10 + index))/24" dev "$machine_side"
  done
  ip netns exec "$namespace" ip link set "$machine_side" up
  ip netns exec "$namespace" ip link set lo up
}

in_machines() { ip netns exec "$namespace" "$@"; }

start_varnel() {
  env "$@" "$bin/varnel" --serve --port 0 --data-dir "$work/data" ${varnel_service:+--service "$varnel_service"} \
    > "$work/varnel.out" 2> "$work/varnel.err" &
  varnel_pid=$!
  local _
  for _ in $(seq 100); do
    grep -q 'http://127.0.0.1:' "$work/varnel.out" 2>/dev/null && break
    sleep 0.1
  done
  address=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/varnel.out" | head -n 1)
  [[ -n "$address" ]] || { echo "varnel did not start:"; cat "$work/varnel.err"; return 1; }
  secret=$(curl -s "$address" | grep -o 'name="varnel-secret" content="[0-9a-f]*"' | grep -o '[0-9a-f]\{16,\}')
  [[ -n "$secret" ]] || { echo "no secret in the served page"; return 1; }
}

bridge() {
  curl -s -o "$work/answer" -w '%{http_code}' -X POST -H "x-varnel-secret: $secret" \
    -H 'content-type: application/json' --data "$2" "${address}bridge/$1"
}

# A competition whose event's first round is POOLS drawn pools of SIZE, pool n on piste n, stored
# where `varnel --serve` finds it: `competition_with_pools ID EVENT POOLS SIZE`.
competition_with_pools() {
  mkdir -p "$work/data"
  bash "$(dirname "${BASH_SOURCE[0]}")/pools-log.sh" "$2" "$3" "$4" > "$work/pools.jsonl"
  "$bin/varnel-cli" log load "$work/data/competition-$1.sqlite" < "$work/pools.jsonl" > /dev/null
}
