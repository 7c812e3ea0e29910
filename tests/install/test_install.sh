#!/usr/bin/env bash
# The installed tree: `cmake --install` into a temporary root, then, in a
# mount namespace of its own where the source tree (and the build folder
# inside it) is hidden under an empty tmpfs:
#   - the installed program runs from the temporary root (--version, --check
#     of a ping item, --report finding its template), so it can only have
#     found its data from its own place (EXE/../share/ostravue);
#   - the installed tree is mounted at its prefix and the systemd units are
#     checked there with systemd-analyze verify.
# The desktop entry, the man page and the logrotate file are checked by their
# own tools too.
#   test_install.sh BUILD_DIR SOURCE_DIR
# Exit 77 (skipped) without the rights to make a mount namespace.
source "$(dirname "$0")/common.sh" install
build=$1
source=$2

unshare -m true 2>/dev/null || { echo "SKIP: cannot make a mount namespace (run as root)"; exit 77; }

prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
case $prefix in
  /usr | /usr/ | /) fail "the build's prefix $prefix would hide the system when mounted; test a build for /usr/local" ;;
esac
root=$work/root
DESTDIR=$root cmake --install "$build" >"$work/install.log" || {
  cat "$work/install.log"
  fail "cmake --install $build"
}
p=$root$prefix
echo "installed under $p"

expected=(bin/ostravue share/ostravue/report.html share/man/man1/ostravue.1
  share/doc/ostravue/items-file.md lib/systemd/system/ostravue.service lib/systemd/user/ostravue.service)
gui=$(sed -n 's/^OSTRAVUE_GUI:BOOL=//p' "$build/CMakeCache.txt")
[ "$gui" = ON ] && expected+=(share/ostravue/help/index.html share/ostravue/help/index_en.html
  share/ostravue/help/help.css share/ostravue/translations/ostravue_en.qm share/applications/ostravue.desktop
  share/icons/hicolor/scalable/apps/ostravue.svg)
for f in "${expected[@]}"; do
  [ -f "$p/$f" ] || fail "the install has no $f"
done
logrotate_file=$(find "$root" -path '*/logrotate.d/ostravue' -type f)
[ -n "$logrotate_file" ] || fail "the install has no logrotate.d/ostravue"

# ---- The ecosystem's checks of the installed files --------------------------
if [ "$gui" = ON ]; then
  desktop-file-validate "$p/share/applications/ostravue.desktop" || fail "desktop-file-validate"
fi

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$p/share/man/man1/ostravue.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings: $warnings"
# Every option the program knows is in the man page.
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$p/share/man/man1/ostravue.1" 2>/dev/null | sed 's/.\x08//g')
for option in $("$p/bin/ostravue" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$option" <<<"$page" || fail "the man page does not mention $option"
done

logrotate --debug --state "$work/logrotate.state" "$logrotate_file" >"$work/logrotate.log" 2>&1 ||
  { cat "$work/logrotate.log"; fail "logrotate --debug $logrotate_file"; }
grep -q '^[[:space:]]*copytruncate' "$logrotate_file" || fail "the logrotate file does not copytruncate"

# ---- In the mount namespace -------------------------------------------------
data=$work/data
mkdir -p "$data/Ostravue/logs" "$work/runtime"
chmod 700 "$work/runtime"
printf '[loopback]\r\nServiceType=5\r\nHost=127.0.0.1\r\n' >"$data/Ostravue/MonitorItems.txt"
printf 'OK -- 2026-12-01 10:00:00 -- 3 -- Reply from 127.0.0.1\r\nError -- 2026-12-01 10:01:00 -- 1000 -- Timed out\r\n' \
  >"$data/Ostravue/logs/loopback.txt"

cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
p=$1 data=$2 source=$3 work=$4 prefix=$5
no() { echo "FAIL: $*"; exit 1; }
mount -t tmpfs -o size=1m ostravue-hidden "$source"
[ -z "$(ls -A "$source")" ] || no "the source tree is still visible"

"$p/bin/ostravue" --version
"$p/bin/ostravue" --data-dir "$data" --check loopback
"$p/bin/ostravue" --data-dir "$data" --report loopback --out "$work/report.html"
grep -q loopback "$work/report.html" || no "the report does not name its item"
# Without the installed template, the report says where it looked.
mv "$p/share/ostravue/report.html" "$work/report-template.html"
if "$p/bin/ostravue" --data-dir "$data" --report loopback --out "$work/none.html" 2>"$work/err"; then
  no "a report without its template"
fi
mv "$work/report-template.html" "$p/share/ostravue/report.html"
grep -q "Report template $p/bin/../share/ostravue/report.html does not exist" "$work/err" ||
  no "the missing template's message: $(cat "$work/err")"

# The units as installed, at the prefix they name (ExecStart, man page).
mkdir -p "$prefix"
mount --bind "$p" "$prefix"
for scope in system user; do
  unit=$prefix/lib/systemd/$scope/ostravue.service
  grep -q "^ExecStart=$prefix/bin/ostravue --headless" "$unit" || no "$unit: ExecStart"
  out=$(XDG_RUNTIME_DIR=$work/runtime MANPATH=$prefix/share/man \
    systemd-analyze verify --"$scope" "$unit" 2>&1) || no "systemd-analyze verify --$scope: $out"
  [ -z "$out" ] || no "systemd-analyze verify --$scope: $out"
done
echo "systemd-analyze verify: both units clean"
INSIDE
out=$(unshare -m bash "$work/inside.sh" "$p" "$data" "$source" "$work" "$prefix" 2>&1) ||
  { echo "$out"; fail "in the mount namespace"; }
echo "$out"
grep -q '^ostravue [0-9]' <<<"$out" || fail "--version printed no version"
grep -q '^OK -- ' <<<"$out" || fail "--check of the ping item was not OK"
echo "install test: passed"
