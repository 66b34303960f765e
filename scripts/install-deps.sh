#!/usr/bin/env bash
# Installs what Varnel needs to build, run and test, and nothing that is already here.
# Safe to run again: apt is asked only for missing packages, and `apt-get update` runs only then.
set -euo pipefail

packages=(
  # build and tests
  cmake g++ make pkg-config clang libclang-rt-14-dev ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  # xmllint, which checks that the FIE XML export is well-formed
  libxml2-utils
  # libraries of the core and the host
  nlohmann-json3-dev libbrotli-dev libsqlite3-dev libicu-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsodium-dev minisign
  # the allocator: the views build and drop many small strings and JSON nodes per action
  libmimalloc-dev
  # the Debian package: dpkg-shlibdeps finds the libraries it depends on
  dpkg-dev
  # the window and its web view
  libgtk-3-dev libwebkit2gtk-4.1-dev
  # headless checks: a virtual display for the window, a browser for the pages
  xvfb xauth chromium
  # the machines' end-to-end check and load run: a bridge client, JSON reading, network namespaces
  curl jq iproute2
  # pdftoppm, which turns the browser suite's printed pages into pictures to look at
  poppler-utils
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  # One call, so the web view's large dependency tree is resolved and unpacked once.
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The pages' packages, from the lock file, only when the lock changed since the last install.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ -f "$root/web/package-lock.json" ]]; then
  stamp="$root/web/node_modules/.varnel-lock"
  if [[ ! -f "$stamp" ]] || ! cmp -s "$root/web/package-lock.json" "$stamp"; then
    (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$root/web/package-lock.json" "$stamp"
  fi
fi
