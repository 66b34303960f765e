#!/usr/bin/env bash
# Two laptops and the online service, all real programs on loopback: both sign in as one account
# and work on one competition; edits made while the service is down meet as one conflict on both
# once it is back, and a choice made on one settles it on both. Then one laptop draws an event's
# pools and types every score on its event page's acts, and the other's event view shows each of
# them after its next exchange.
set -euo pipefail
build=${1:-build}
bin="$build/bin"
work=$(mktemp -d)
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "two devices: $*" >&2; exit 1; }
source "$(dirname "$0")/../online/laptops-and-service.sh"

act() {  # LAPTOP HANDLE EVENT ACT-JSON → fails the test unless the act was carried out
  local answer
  answer=$(call "$1" event_act "{\"handle\":$2,\"event\":\"$3\",\"act\":$4}")
  node -e '
    const answer = JSON.parse(require("fs").readFileSync(0, "utf8"));
    for (const not of ["refused", "problem", "level"])
      if (answer[not] !== undefined) { console.log(`${not}: ${JSON.stringify(answer[not])}`); process.exit(1); }' \
    <<< "$answer" || fail "$1 did not carry out $4"
}

# Every pool bout of an event's view as "key right-left", one a line in key order ("-" unscored).
pool_scores() {  # LAPTOP HANDLE EVENT
  call "$1" event_view "{\"handle\":$2,\"event\":\"$3\"}" | node -e '
    const answer = JSON.parse(require("fs").readFileSync(0, "utf8"));
    const lines = new Set();
    const walk = (value) => {
      if (Array.isArray(value)) return value.forEach(walk);
      if (value === null || typeof value !== "object") return;
      if (typeof value.key === "string" && value.key.includes("/bout/") && "result" in value)
        lines.add(`${value.key} ${value.result ? value.result.hits.join("-") : "-"}`);
      Object.values(value).forEach(walk);
    };
    walk(answer.parts);
    console.log([...lines].sort().join("\n"));'
}

start_service 0
for laptop in one two; do start_laptop "$laptop"; done

clash_heads() {  # LAPTOP HANDLE → how many versions each clash of the event page has, comma-separated
  call "$1" event_view "{\"handle\":$2,\"event\":\"$event\"}" | node -e '
    const answer = JSON.parse(require("fs").readFileSync(0, "utf8"));
    console.log((answer.parts.clashes?.value.clashes ?? []).map((clash) => clash.heads.length).join(","));'
}

sign_in one
sign_in two
competition=$(call one service_submit \
  '{"path":"/competitions","fields":{"name":"Winter Open","venue":"","country":"GBR","starts":"2099-01-09","days":"1"}}' \
  | grep -o '[0-9a-f-]\{36\}' | head -n 1)
[[ -n "$competition" ]] || fail "no competition was made"
event=5d2c6a3e-0b1f-4c7e-9a55-2f0e8d6b7c41
key="event/$event/present/a1b2c3d4"

one=$(call one store_open "{\"competition\":\"$competition\"}" | grep -o '"handle":[0-9]*' | grep -o '[0-9]*$')
two=$(call two store_open "{\"competition\":\"$competition\"}" | grep -o '"handle":[0-9]*' | grep -o '[0-9]*$')
call one store_write "{\"handle\":$one,\"batch\":[{\"key\":\"$key\",\"value\":false}]}" > /dev/null
sync_until_settled one "$one"
sync_until_settled two "$two"
[[ $(call two store_facts "{\"handle\":$two}") == *"\"$key\":false"* ]] || fail "laptop two did not receive laptop one's fact"

# The service goes away; both laptops change the same fact.
kill "$service_pid"; wait "$service_pid" 2>/dev/null || true
call one store_write "{\"handle\":$one,\"batch\":[{\"key\":\"$key\",\"value\":true}]}" > /dev/null
call two store_write "{\"handle\":$two,\"batch\":[{\"key\":\"$key\",\"value\":null}]}" > /dev/null
sleep 1

start_service "$service_port"
for round in 1 2; do
  sync_until_settled one "$one"
  sync_until_settled two "$two"
done
for laptop in one two; do
  handle=$([[ $laptop == one ]] && echo "$one" || echo "$two")
  heads=$(clash_heads "$laptop" "$handle")
  [[ "$heads" == 2 ]] || fail "laptop $laptop should ask about one clash with two versions, not: ${heads:-none}"
done

# The organiser chooses on laptop two; after their exchanges neither laptop shows the conflict.
call two store_write "{\"handle\":$two,\"batch\":[{\"key\":\"$key\",\"value\":true}]}" > /dev/null
for round in 1 2; do
  sync_until_settled two "$two"
  sync_until_settled one "$one"
done
for laptop in one two; do
  handle=$([[ $laptop == one ]] && echo "$one" || echo "$two")
  [[ -z $(clash_heads "$laptop" "$handle") ]] || fail "laptop $laptop still asks about the clash"
  [[ $(call "$laptop" store_facts "{\"handle\":$handle}") == *"\"$key\":true"* ]] || fail "laptop $laptop lost the choice"
done

# Laptop one runs an event's pools on its event page's acts; laptop two has the event open.
pools_event=7a4e1c2b-9d3f-4b6a-8e5c-1f2a3b4c5d6e
before=$(pool_scores two "$two" "$pools_event")
[[ -z "$before" ]] || fail "laptop two shows pool bouts before any draw: $before"
for number in 1 2 3 4 5 6; do
  act one "$one" "$pools_event" "{\"act\":\"fencer_add\",\"fields\":{\"family\":\"Fencer $number\",\"given\":\"Alex\",\"club\":\"Club $number\",\"nation\":\"FRA\",\"licence\":\"\",\"rank\":\"$number\"}}"
done
act one "$one" "$pools_event" '{"act":"everyone_here"}'
act one "$one" "$pools_event" '{"act":"rounds_preset","preset":"standard"}'
act one "$one" "$pools_event" '{"act":"pools_draw","stage":"pools","sizes":[6]}'
typed=0
for bout in $(pool_scores one "$one" "$pools_event" | cut -d' ' -f1); do
  act one "$one" "$pools_event" "{\"act\":\"bout_hits\",\"bout\":\"$bout\",\"right\":\"5\",\"left\":\"$((typed % 5))\"}"
  typed=$((typed + 1))
done
[[ $typed == 15 ]] || fail "a pool of six has 15 bouts, laptop one typed $typed"
on_one=$(pool_scores one "$one" "$pools_event")
[[ "$on_one" != *' -'* ]] || fail "laptop one has bouts without a score: $on_one"

sync_until_settled one "$one"
sync_until_settled two "$two"
on_two=$(pool_scores two "$two" "$pools_event")
[[ "$on_two" == "$on_one" ]] || fail "after its exchange laptop two shows
$on_two
instead of laptop one's
$on_one"
echo "two devices: one account on two laptops met one conflict while apart and settled it on both," \
  "and every pool score typed on one showed on the other after its next exchange"
