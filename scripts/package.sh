#!/usr/bin/env bash
# Builds the Debian package from the build folder $1 into $1/package/ and prints its path.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rm -f "$build"/package/varnel_*.deb
# The three programs it holds, and nothing else (CPack is told not to build every target).
cmake --build "$build" --target varnel varnel-cli cyrano-sim -j "$(nproc)" > "$build/package.log" 2>&1 ||
  { cat "$build/package.log" >&2; exit 1; }
(cd "$build" && cpack -G DEB >> "$build/package.log" 2>&1) || { cat "$build/package.log" >&2; exit 1; }
ls "$build"/package/varnel_*.deb
