#!/usr/bin/env bash
# Prints, as the JSON lines `varnel-cli log load` reads, one épée event whose first round is
# POOLS pools of SIZE fencers, drawn, pool n on piste n (so machines on pistes 1..POOLS fence them):
#   pools-log.sh EVENT-ID POOLS SIZE > log.jsonl
set -euo pipefail
event=$1 pools=$2 size=$3
at="2026-12-14T09:00:00.000Z"
number=0
line() {
  number=$((number + 1))
  printf '{"id":"rehearsal.0/%06d","key":"event/%s/%s","value":%s,"replaces":[],"at":"%s"}\n' \
    "$number" "$event" "$1" "$2" "$at"
}
nations=(FRA ITA HUN GER POL ESP GBR USA KOR JPN UKR SUI)
order=""
sizes=""
for ((fencer = 1; fencer <= pools * size; fencer++)); do
  id=$(printf 'f%07d' "$fencer")
  line "fencer/$id" "{\"given\":\"Fencer\",\"family\":\"Number $fencer\",\"club\":\"\",\"nation\":\"${nations[fencer % ${#nations[@]}]}\"}"
  line "present/$id" true
  order+="${order:+,}\"$id\""
done
for ((pool = 1; pool <= pools; pool++)); do
  sizes+="${sizes:+,}$size"
  line "where/pool/d1/$pool" "{\"piste\":\"$pool\",\"referee\":\"\"}"
done
line rounds '[{"kind":"pools","hits":5}]'
line pools "{\"id\":\"d1\",\"sizes\":[$sizes],\"order\":[$order]}"
