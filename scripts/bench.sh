#!/usr/bin/env bash
# Runs every benchmark with repetitions and prints medians: this machine is shared and noisy.
set -euo pipefail
build=${1:-build}
shopt -s nullglob
for bench in "$build"/bench/bench_*; do
  echo "== $(basename "$bench")"
  "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_filter="${BENCH_FILTER:-.}" | grep -E 'median|^Benchmark|^-' || true
done
# The machines' load run, which drives varnel --serve and simulated machines on port 50100.
bash bench/machines/load-run.sh "$build"
