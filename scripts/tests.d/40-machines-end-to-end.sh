#!/usr/bin/env bash
# Simulated scoring machines talk to a running `varnel --serve` as real ones would: from their own
# network host (a network namespace with a virtual cable), both sides on the Cyrano port 50100.
# Proves: a machine's piste is registered and its datagrams reach the pages as `cyrano` events,
# and a `cyrano_send` from a page reaches the machine. Then the venue trial: four pistes, an
# event's pools drawn on them, one machine per piste fencing every bout it is shown to the end;
# every result lands in the pool sheets, each stored before the machine's END is acknowledged,
# within a second of it. The venue's laptop is signed in to the online service (a real one on
# loopback) with the competition uploaded; a second laptop signed in to the same account has the
# competition open, and its exchanges bring it every result the machines gave.
set -euo pipefail
build=${1:-build}
bin="$build/bin"
fail() { echo "machines end-to-end: $*" >&2; exit 1; }
source "$(dirname "$0")/../machines/varnel-and-machines.sh"
source "$(dirname "$0")/../online/laptops-and-service.sh"

if ! can_make_namespaces; then
  echo "machines end-to-end: skipped (needs root and network namespaces)"
  exit 0
fi

work=$(mktemp -d)
events_pid=""
cleanup() {
  [[ -n "$events_pid" ]] && kill "$events_pid" 2>/dev/null || true
  stop_all
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

competition=0d6b6f1e-2c3a-4b5c-8d9e-0f1a2b3c4d5e
event=5f0c2a9e-7d41-4c1b-9e2a-0b6f3c8d1e57
pistes=4
start_service 0
machines_network "$pistes"
varnel_service=$service start_varnel VARNEL_CYRANO_TRACE="$work/trace.jsonl"
laptop_address[venue]=$address
laptop_secret[venue]=$secret

# The organiser signs in on the venue's laptop, uploads the competition, and draws its event's
# pools there (pool n on piste n); the draw reaches the service with the laptop's exchange.
sign_in venue
uploaded_events=$(jq -cn --arg id "$event" '[{id: $id, weapon: "epee", gender: "women", category: "Senior"}]')
call venue service_submit "$(jq -cn --arg id "$competition" --arg events "$uploaded_events" \
  '{path: "/competitions", fields: {id: $id, name: "Venue Trial", venue: "", country: "FRA",
                                    starts: "2026-12-14", days: "1", events: $events}}')" > /dev/null
bash "$(dirname "$0")/../machines/pools-log.sh" "$event" "$pistes" 6 > "$work/pools.jsonl"
venue=$(call venue store_open "{\"competition\":\"$competition\"}" | jq .handle)
call venue store_write "$(jq -sc --argjson handle "$venue" '{handle: $handle, batch: map({key, value})}' "$work/pools.jsonl")" \
  > /dev/null
sync_until_settled venue "$venue"

# The second laptop, signed in to the same account, opens the competition: the draw, no result.
start_laptop second
sign_in second
second=$(call second store_open "{\"competition\":\"$competition\"}" | jq .handle)
sync_until_settled second "$second"
# Every result of the pool sheets of the second laptop's event view, as [bout key, result], sorted.
results_on_second() {
  call second event_view "{\"handle\":$second,\"event\":\"$event\"}" \
    | jq -c '[.parts | to_entries[] | select(.key | startswith("stage/pools/pool/")) | .value.value.bouts[]
              | select(.result != null) | [.key, .result]] | sort'
}
drawn=$(call second event_view "{\"handle\":$second,\"event\":\"$event\"}" \
  | jq -r '.parts["stage/pools"].value.pools | [.bouts, .fenced] | @tsv')
[[ "$drawn" == $'60\t0' && $(results_on_second) == '[]' ]] \
  || fail "the second laptop does not show the drawn pools without results (bouts, fenced: $drawn)"

status=$(bridge cyrano_status '{}')
grep -q '"listening":true' "$work/answer" || { echo "varnel is not listening: $(cat "$work/answer")"; exit 1; }

# The pages' view of the machines: the event stream, kept open while the machine talks.
curl -s -N -H "x-varnel-secret: $secret" "${address}bridge/events" > "$work/events" &
events_pid=$!
wait_for_line "$work/events" '^: open'

cat > "$work/machine.script" <<'SCRIPT'
hello
info state F score 2 1 right.name "E. DURAND" left.name "K. NAGY"
expect DISP 10
info state E score 5 3 status V D
SCRIPT
in_machines "$bin/cyrano-sim" --host "$host_ip" --piste "Piste 7" --script "$work/machine.script" \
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
# Its last datagram may still be on its way to the pages.
for _ in $(seq 50); do
  heard=$(grep -c '^data: {"piste":"Piste 7","text":"|EFP1|' "$work/events" || true)
  [[ "$heard" -ge 3 ]] && break
  sleep 0.1
done
[[ "$heard" -ge 3 ]] || { echo "expected 3 datagrams handed to the pages, saw $heard:"; cat "$work/events"; exit 1; }
echo "machines end-to-end: machine on $machine_ip heard ($heard datagrams), DISP delivered, unknown piste refused"

# The venue trial. The Machines page is open on the competition, as on the venue's laptop.
status=$(bridge machines_open "{\"id\":\"$competition\",\"venuePistes\":[\"1\",\"2\",\"3\",\"4\"]}")
[[ "$status" == 200 ]] || { echo "machines_open answered $status: $(cat "$work/answer")"; exit 1; }
cat > "$work/bout" <<'BOUT'
0    fence
0.05 touch right
0.1  touch left
0.15 double
0.2  halt
0.2  card yellow left
0.25 fence
0.3  score 5 3
0.35 end
BOUT
in_machines "$bin/cyrano-sim" --host "$host_ip" --pistes "$pistes" --bind "$first_machine_ip" \
  --bout "$work/bout" --within 45 --quiet > "$work/trial.out" 2>&1 \
  || { echo "the machines did not fence every bout:"; cat "$work/trial.out"; exit 1; }
grep -q "^machines $pistes for .*, $pistes with nothing left$" "$work/trial.out" &&
  grep -q '^bouts acknowledged 60, refused 0, unanswered 0$' "$work/trial.out" \
  || { echo "the machines' summary is not the trial's:"; cat "$work/trial.out"; exit 1; }
slowest=$(sed -n 's/^END -> ACK ms: .*max \([0-9.]*\)$/\1/p' "$work/trial.out")
awk -v slowest="$slowest" 'BEGIN { exit !(slowest != "" && slowest < 1000) }' \
  || { echo "a result was acknowledged more than a second after its END:"; cat "$work/trial.out"; exit 1; }

"$bin/varnel-cli" view --db "$work/data/competition-$competition.sqlite" --event "$event" > "$work/view.json"
sheets=$(jq -r '.stages[0] | [.summary.remaining, .summary.complete,
                ([.pools.pools[].bouts[] | select(.result != null)] | length)] | @tsv' "$work/view.json")
[[ "$sheets" == $'0\ttrue\t60' ]] \
  || { echo "the pool sheets do not hold every result (remaining, complete, scored: $sheets)"; exit 1; }
# The serve mode's trace holds every datagram both ways: an ACK sent for each bout.
acks=$(jq -r 'select(.way == "out" and (.text | startswith("|EFP1|ACK|"))) | .peer' "$work/trace.jsonl" | wc -l)
[[ "$acks" == 60 ]] || { echo "the trace holds $acks ACKs, not 60"; exit 1; }
echo "machines end-to-end: $pistes machines fenced 60 pool bouts; every result in the pool sheets," \
  "END -> ACK $(sed -n 's/^END -> ACK ms: //p' "$work/trial.out") ms"

# The machines' session wrote every result in its own store of the competition, which exchanges
# with the service like the pages' stores: the second laptop's next exchanges bring them all.
results_on_venue=$(jq -c '[.stages[0].pools.pools[].bouts[] | select(.result != null) | [.key, .result]] | sort' \
  "$work/view.json")
for _ in $(seq 100); do
  sync_once second "$second" > /dev/null
  [[ $(results_on_second) == "$results_on_venue" ]] && break
  sleep 0.1
done
seen=$(results_on_second)
[[ "$seen" == "$results_on_venue" ]] \
  || fail "the second laptop shows $(jq length <<< "$seen") of the 60 results, or others than the venue's laptop"
echo "machines end-to-end: the second laptop, signed in to the same account, shows all 60 results after its exchange"
