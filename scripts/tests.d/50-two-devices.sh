#!/usr/bin/env bash
# Two laptops and the online service, all real programs on loopback: both sign in as one account
# and work on one competition; edits made while the service is down meet as one conflict on both
# once it is back, and a choice made on one settles it on both.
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
echo "two devices: one account on two laptops met one conflict while apart and settled it on both"
