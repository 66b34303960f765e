#!/usr/bin/env bash
# The Debian package: built with CPack, unpacked into a throwaway root (dpkg -x), its files,
# desktop entry and declared dependencies checked, its `varnel --help` run, and its dependencies
# resolved by apt as an installation would (simulated). Then the update at start from a release
# feed on 127.0.0.1, on that unpacked copy under a virtual display: a tampered package is refused
# and the main window opens; a newer signed one replaces the copy, and the program starts again.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
[[ "$build" = /* ]] || build="$root/$build"

work=$(mktemp -d)
server=""
trap '[[ -z "$server" ]] || kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

package=$(bash "$root/scripts/package.sh" "$build")
[[ "$(basename "$package")" == varnel_*_*.deb ]] || fail "unexpected package name: $package"
version=$(dpkg-deb --field "$package" Version)
[[ "$version" == "$(sed -n 's/^project(Varnel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")" ]] ||
  fail "the package's version $version is not the program's"

# Its files, in a throwaway root.
copy="$work/copy"
dpkg -x "$package" "$copy"
for file in usr/bin/varnel usr/bin/varnel-cli usr/bin/cyrano-sim; do
  [[ -x "$copy/$file" ]] || fail "$file is missing or not executable"
done
# The windows, loaded from beside the program only when it opens them.
[[ -s "$copy/usr/lib/varnel/varnel-window.so" ]] || fail "the window library is missing"
[[ -s "$copy/usr/share/icons/hicolor/scalable/apps/varnel.svg" ]] || fail "no icon"
entry="$copy/usr/share/applications/varnel.desktop"
[[ -f "$entry" ]] || fail "no desktop entry"
for line in '[Desktop Entry]' 'Type=Application' 'Name=Varnel' 'Exec=varnel' 'Icon=varnel' 'Terminal=false'; do
  grep -qxF "$line" "$entry" || fail "the desktop entry has no line $line"
done
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$entry" || fail "the desktop entry is not valid"; fi

depends=$(dpkg-deb --field "$package" Depends)
for library in libwebkit2gtk-4.1-0 libgtk-3-0 libcurl4 libsodium23 libsqlite3-0; do
  [[ "$depends" == *"$library"* ]] || fail "Depends has no $library: $depends"
done

help=$("$copy/usr/bin/varnel" --help) || fail "varnel --help failed"
[[ "$help" == "Usage: varnel "* ]] || fail "varnel --help said: $help"
[[ "$(printf '|EFP1|INFO|3|' | "$copy/usr/bin/varnel-cli" cyrano parse)" == *'"piste"'* ]] ||
  fail "varnel-cli cannot parse a datagram"

# What `apt-get install ./varnel_*.deb` would do here: resolve and install every dependency.
apt-get install --simulate --no-install-recommends "$package" > "$work/apt" 2>&1 || { cat "$work/apt" >&2; fail "apt cannot install it"; }
grep -q '^Inst varnel ' "$work/apt" || { cat "$work/apt" >&2; fail "apt would not install varnel"; }

# The update at start needs a display for the windows.
if ! command -v xvfb-run > /dev/null; then echo "package: no xvfb-run, update at start not checked"; exit 0; fi

# A newer release: the same programs packaged as the next version, signed with a throwaway key.
newer_version="${version%.*}.$((${version##*.} + 1))"
dpkg-deb --raw-extract "$package" "$work/tree"
sed -i "s/^Version: .*/Version: $newer_version/" "$work/tree/DEBIAN/control"
mkdir "$work/feed" "$work/feed/app" "$work/feed/app/latest"
newer="$work/feed/varnel_${newer_version}_amd64.deb"
dpkg-deb --root-owner-group -Zgzip -z1 --build "$work/tree" "$newer" > /dev/null
minisign -G -W -p "$work/key.pub" -s "$work/key.secret" > /dev/null
key=$(base64 -w0 "$work/key.pub")

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work/feed" && exec python3 -m http.server --bind 127.0.0.1 "$port" > "$work/server.log" 2>&1) &
server=$!
for _ in $(seq 1 50); do grep -q 'Serving HTTP' "$work/server.log" 2>/dev/null && break; sleep 0.1; done
feed="http://127.0.0.1:$port/app/latest/latest.json"

start_copy() {  # runs the unpacked copy until its main window is up; prints its window check line
  local status=0
  env VARNEL_WINDOW_CHECK="$work/main.png" WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1 GDK_BACKEND=x11 \
    timeout 180 xvfb-run -a -s '-screen 0 1280x1024x24' \
    "$copy/usr/bin/varnel" --data-dir "$work/data" --update-feed "$feed" --update-key "$key" \
    > "$work/out" 2> "$work/err" || status=$?
  ((status == 0)) || { tail -n 30 "$work/err" >&2; fail "the copy ended with $status"; }
  grep '^Window check: ' "$work/out" || { tail -n 30 "$work/err" >&2; fail "the main window did not open"; }
}

# Tampered after signing: refused, the copy stays as it was, and the main window opens.
bash "$root/scripts/sign-release" --key "$work/key.secret" --url "http://127.0.0.1:$port" \
  --out "$work/feed/app/latest/latest.json" "$newer" > /dev/null
printf 'x' >> "$newer"
touch "$copy/from-the-first-copy"
start_copy > /dev/null
grep -q "GET /$(basename "$newer")" "$work/server.log" || fail "the tampered package was not even fetched"
[[ -e "$copy/from-the-first-copy" ]] || fail "a tampered package was installed"

# Signed as published: installed over the copy, which then starts again and opens its window.
dpkg-deb --root-owner-group -Zgzip -z1 --build "$work/tree" "$newer" > /dev/null
bash "$root/scripts/sign-release" --key "$work/key.secret" --url "http://127.0.0.1:$port" \
  --out "$work/feed/app/latest/latest.json" "$newer" > /dev/null
: > "$work/server.log"
start_copy > /dev/null
[[ $(grep -c "GET /$(basename "$newer")" "$work/server.log") -eq 1 ]] || fail "the newer package was not fetched once"
[[ ! -e "$copy/from-the-first-copy" ]] || fail "the newer package did not replace the copy"
[[ -x "$copy/usr/bin/varnel" ]] || fail "the replaced copy has no program"
echo "package: $(basename "$package") ($(du -k "$package" | cut -f1) KiB) unpacks, starts and updates"
