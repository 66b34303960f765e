#!/usr/bin/env bash
# The machines' load run: 40 simulated scoring machines, each sending an INFO every 100 ms for
# 60 s and fencing bouts to their END, against a real `varnel --serve` with its Machines page open
# on the competition; the machines sit in a network namespace and talk to Varnel's port 50100
# over a virtual cable, as at a venue. A measurement, not a test: it prints
#   - the datagrams the machines sent, and those Varnel heard and sent (from its trace);
#   - the ENDs acknowledged and the END -> ACK time (median, 99th percentile), as the machines
#     measure it and as Varnel's trace shows it, which holds the durable write of each result;
#   - one durable commit of a result (bench_store's BM_WriteBatchSynchronousFull), measured
#     while the machines are at full load.
# Needs root (network namespaces) and port 50100: on a shared machine run it under the lock that
# every user of that port takes. `load-run.sh BUILD [MACHINES] [SECONDS]`; with LOAD_RUN_TRACE=FILE
# Varnel's trace of the run is kept there (cyrano-sim --replay plays it again).
set -euo pipefail
build=${1:-build}
machines=${2:-40}
seconds=${3:-60}
bin="$build/bin"
source "$(dirname "$0")/../../scripts/machines/varnel-and-machines.sh"

if ! can_make_namespaces; then
  echo "machines load run: skipped (needs root and network namespaces)"
  exit 0
fi
work=$(mktemp -d)
trap 'stop_all; rm -rf "$work"' EXIT

competition=7a1c3e5f-0b2d-4f6a-8c9e-1d3f5a7b9c2e
event=3e5a7c9f-1b2d-4e6f-8a0c-2d4f6b8a0c1e
# Pools of 8 give each piste 28 bouts, more than a machine fences in the run.
competition_with_pools "$competition" "$event" "$machines" 8
machines_network "$machines"
start_varnel VARNEL_CYRANO_TRACE="$work/trace.jsonl"
status=$(bridge machines_open "{\"id\":\"$competition\"}")
[[ "$status" == 200 ]] || { echo "machines_open answered $status: $(cat "$work/answer")"; exit 1; }

# A bout of about 4 s: hits, a halt with a card, a double, the end. The machines are switched on
# one after another over one bout's length, as a venue's pistes do not all end bouts at the same
# instant; started together, all 40 ENDs arrive in one burst and wait for one another.
cat > "$work/bout" <<'BOUT'
0    fence
0.5  touch right
1.0  touch left
1.5  touch right
2.0  halt
2.1  card yellow left
2.3  fence
2.8  double
3.3  touch right
3.8  score 5 3
3.9  end
BOUT
in_machines "$bin/cyrano-sim" --host "$host_ip" --pistes "$machines" --bind "$first_machine_ip" \
  --bout "$work/bout" --info-every 0.1 --spread 4 --for "$seconds" --quiet > "$work/machines.out" 2>&1 &
machines_pid=$!
# Halfway through, one durable commit measured beside the machines' load.
sleep "$((seconds / 2))"
"$build/bench/bench_store" --benchmark_filter='^BM_WriteBatchSynchronousFull/' --benchmark_format=json \
  > "$work/commit.json" 2> /dev/null
wait "$machines_pid" || true
sleep 1
[[ -z "${LOAD_RUN_TRACE:-}" ]] || cp "$work/trace.jsonl" "$LOAD_RUN_TRACE"

count() { jq -r "$1" "$work/trace.jsonl" | sort | uniq -c | awk '{ printf "%s%s %s", sep, $2, $1; sep = ", " }'; }
heard=$(jq -r 'select(.way == "in") | 1' "$work/trace.jsonl" | wc -l)
said=$(jq -r 'select(.way == "out") | 1' "$work/trace.jsonl" | wc -l)
# Inside Varnel: from the first END of a bout heard to the ACK it sent that machine.
inside=$(jq -rs 'reduce .[] as $line ({waiting: {}, times: []};
    ($line.text | split("|")) as $fields | ($line.peer | split(":")[0]) as $machine
    | if $line.way == "in" and $fields[2] == "INFO" and $fields[14] == "E" then
        (if .waiting[$machine] == null then .waiting[$machine] = $line.ms else . end)
      elif $line.way == "out" and $fields[2] == "ACK" and .waiting[$machine] != null then
        .times += [$line.ms - .waiting[$machine]] | .waiting[$machine] = null
      else . end)
  | .times | sort | "median \(.[(length * 0.5 | ceil) - 1] * 10 | round / 10), p99 \(.[(length * 0.99 | ceil) - 1] * 10 | round / 10), max \(.[-1] * 10 | round / 10)"' \
  "$work/trace.jsonl")
commit=$(jq -r '.benchmarks[0] | "\(.real_time * 1000 | round / 1000) \(.time_unit)"' "$work/commit.json")

echo "machines load run: $machines machines, an INFO every 100 ms each, ${seconds} s, against varnel --serve"
sed -n 's/^/  machines: /p' "$work/machines.out" | grep -v '^  machines: \[' || true
echo "  varnel heard $heard ($(count 'select(.way == "in") | .text | split("|")[2]'))"
echo "  varnel sent $said ($(count 'select(.way == "out") | .text | split("|")[2]'))"
echo "  END heard -> ACK sent, inside varnel, ms: $inside"
echo "  one durable commit of a result, under this load: $commit"
