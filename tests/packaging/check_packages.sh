#!/usr/bin/env bash
# Builds the Debian packages in a Release tree of their own and checks them
# the way a distribution and a new player would: lintian, their file lists,
# the game unpacked into an empty root and run from there, its desktop entry,
# AppStream data and manual pages, and the service's systemd unit.
#   check_packages.sh SOURCE_DIR BUILD_DIR
# The build tree is kept between runs, so only the first one builds it all.
set -euo pipefail
src=$1
build=$2
jobs=${ZORVIK_PACKAGE_JOBS:-4}
work=$(mktemp -d /tmp/zorvik-packages.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $*"; }

step "build the packages (Release, $jobs jobs) in $build"
start=$SECONDS
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVIK_TESTS=OFF -DZORVIK_BENCH=OFF -DZORVIK_TOOLS=OFF >/dev/null
rm -f "$build"/*.deb
cmake --build "$build" -j "$jobs" --target package >"$work/build.log" 2>&1 || {
  tail -n 40 "$work/build.log"
  fail "the packages did not build"
}
echo "built in $((SECONDS - start)) s"
game_deb=$(ls "$build"/zorvik_*.deb)
server_deb=$(ls "$build"/zorvik-server_*.deb)

step "lintian"
# No error or warning may remain; the informational tags are printed for the reader.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$game_deb" "$server_deb" ||
  fail "lintian found errors or warnings"

for deb in "$game_deb" "$server_deb"; do
  step "$(basename "$deb")"
  dpkg-deb --field "$deb" Package Version Depends
  dpkg-deb --contents "$deb" | awk '{print $1, $6}'
done

step "the game, unpacked into $work/root, headless for 5 seconds of game"
root=$work/root
dpkg-deb -x "$game_deb" "$root"
home=$work/home
mkdir -p "$home"
# Nothing listens on port 1: the time source refuses at once and the game runs on the device clock.
echo '{"time_server_url": "http://127.0.0.1:1/"}' >"$work/settings.json"
run_game() {
  env -u ZORVIK_RESOURCES HOME="$home" XDG_STATE_HOME="$home/state" XDG_DATA_HOME="$home/share" \
    XDG_CONFIG_HOME="$home/config" "$root/usr/games/zorvik" --headless --lang en --config "$work/settings.json" "$@"
}
run_game --seconds 5 >"$work/run.out" 2>"$work/run.err" || {
  cat "$work/run.err"
  fail "the unpacked game did not run"
}
cat "$work/run.out"
grep -q "ran 5.0 s of game" "$work/run.out" || fail "the run did not last 5 seconds of game"
log=$home/state/zorvik/zorvik.log
[ -f "$log" ] || fail "no log in the state directory ($log)"
grep -F "resources from $root/usr/share/zorvik/resources" "$log" || fail "the resources were not found under the unpacked prefix"
if grep -E " (warning|error) Missing " "$log"; then fail "resources missing from the package"; fi
"$root/usr/games/zorvik" --version

step "the logs of earlier runs are kept up to the limit"
for _ in 1 2 3 4 5 6; do run_game --seconds 0.1 >/dev/null 2>&1 || fail "a short run failed"; done
ls "$home/state/zorvik"
[ "$(ls "$home/state/zorvik" | wc -l)" -eq 6 ] || fail "expected zorvik.log and five older logs"
[ -f "$home/state/zorvik/zorvik.5.log" ] || fail "the oldest kept log is missing"

step "desktop entry and AppStream data"
desktop-file-validate "$root/usr/share/applications/org.zorvik.Zorvik.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.zorvik.Zorvik.metainfo.xml" || fail "AppStream data"
for size in 16 24 32 48 64 128 256 512; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/zorvik.png" ] || fail "no ${size}x${size} icon"
done

step "manual pages"
server_root=$work/server-root
dpkg-deb -x "$server_deb" "$server_root"
for page in "$root/usr/share/man/man6/zorvik.6.gz" "$server_root/usr/share/man/man8/zorvik-server.8.gz"; do
  MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/page.err" || fail "man cannot render $page"
  [ ! -s "$work/page.err" ] || { cat "$work/page.err"; fail "man warns about $page"; }
  head -n 4 "$work/page.txt"
done

step "the service: binary, systemd unit"
"$server_root/usr/bin/zorvik-server" --version
unit=$server_root/lib/systemd/system/zorvik-server.service
# Checked in the unpacked root (where its ExecStart= is), with the host's
# targets and slices beside it for the dependencies every service has; its
# manual page is checked above.
mkdir -p "$server_root/usr/lib/systemd/system"
find /lib/systemd/system/ -maxdepth 1 \( -name '*.target' -o -name '*.slice' -o -name '*.socket' \) \
  -exec cp -L {} "$server_root/usr/lib/systemd/system/" \;
systemd-analyze verify --man=no --root="$server_root" "$unit" 2>&1 | tee "$work/verify.txt"
[ ! -s "$work/verify.txt" ] || fail "systemd-analyze verify reports problems"
systemd-analyze security --offline=yes --root="$server_root" "$unit" >"$work/security.txt" 2>&1 || true
overall=$(grep "Overall exposure level" "$work/security.txt" || true)
[ -n "$overall" ] || { cat "$work/security.txt"; fail "systemd-analyze security gave no rating"; }
echo "$overall"
case "$overall" in
  *" OK"* | *" LOW"* | *" MEDIUM"*) ;;
  *) cat "$work/security.txt"; fail "the unit is rated worse than MEDIUM" ;;
esac

step "the service, unpacked, serves on SQLite"
mkfifo "$work/server.fifo"
"$server_root/usr/bin/zorvik-server" serve --listen 127.0.0.1:0 --db "sqlite:$work/zorvik.db" >"$work/server.fifo" 2>"$work/server.err" &
server_pid=$!
exec 3<"$work/server.fifo"
# The server says so on stdout when it is ready.
read -r -t 60 ready <&3 || { cat "$work/server.err"; fail "the unpacked server did not listen"; }
echo "$ready"
[[ $ready == "listening on 127.0.0.1:"* ]] || fail "unexpected first line from the server"
kill -TERM "$server_pid"
wait "$server_pid" || fail "the server did not stop cleanly on SIGTERM"
exec 3<&-
cat "$work/server.err"
echo "packages checked in $((SECONDS - start)) s"
