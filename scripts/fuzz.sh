#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each one briefly from its seed corpus.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-10}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, libFuzzer runs skipped (the seeds still run in the C++ tests)"
  exit 0
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVARNEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)"

shopt -s nullglob
for target in "$build"/fuzz/*_fuzz; do
  name=$(basename "$target")
  work=$(mktemp -d)
  cp -r "$root/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "fuzz: $name for ${seconds}s"
  # Findings are written beside the build, where a developer can replay them.
  "$target" -max_total_time="$seconds" -artifact_prefix="$build/" -print_final_stats=0 "$work" 2> "$build/$name.log" \
    || { tail -n 40 "$build/$name.log"; rm -rf "$work"; exit 1; }
  rm -rf "$work"
done
