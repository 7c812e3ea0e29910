#!/usr/bin/env bash
# The layer check itself: it passes on the tree as it is, and each kind of
# violation planted in a copy of the tree makes it fail, naming the file and
# the include.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
check="$root/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

if ! out=$(bash "$check" "$root/src" 2>&1); then
  fail "the tree itself does not pass:"
  echo "$out"
fi

# Each case: a file to plant in an otherwise empty source folder, its
# include line, and the text the report must contain. An empty expectation
# means: must pass.
cases=(
  "engine/Planted.cpp|#include \"checks/RegisterChecks.h\"|engine/Planted.cpp:1: includes \"checks/RegisterChecks.h\": engine may not use checks"
  "platform/Planted.h|#include \"config/UnitMultiLineMemIni.h\"|platform/Planted.h:1: includes \"config/UnitMultiLineMemIni.h\": platform may not use config"
  "net/Planted.cpp|#include \"engine/UnitBaseMonitorItem.h\"|net may not use engine"
  "history/Planted.cpp|#include \"history/widgets/StatusPanel.h\"|history may not use gui"
  "guard/Planted.cpp|#include \"alerts/UnitNotification.h\"|guard may not use alerts"
  "checks/Planted.cpp|#include <curl/curl.h>|checks/Planted.cpp:1: includes <curl/curl.h>: only net/ may use that library"
  "engine/Planted.cpp|#include <sqlext.h>|only net/ may use that library"
  "alerts/Planted.cpp|  #  include <openssl/ssl.h>|only net/ may use that library"
  "config/Planted.cpp|#include <canberra.h>|only platform/ may use that library"
  "net/Planted.h|#include <ldns/ldns.h>|in a header"
  "app/Planted.cpp|#include <xcb/xcb.h>|only the GUI layer (ui/, history/widgets/) may use that library"
  "engine/Planted.cpp|#include <QString>|engine/Planted.cpp:1: includes <QString>: Qt belongs to ui/, history/widgets/ and app/ only"
  "history/Planted.cpp|#include <QtWidgets/QWidget>|Qt belongs to ui/"
  "app/headless/Planted.cpp|#include \"ui/UnitMain.h\"|app/headless/Planted.cpp:1: includes \"ui/UnitMain.h\": headless may not use gui"
  "app/headless/Planted.cpp|#include <QCoreApplication>|Qt belongs to ui/"
  # Allowed: each of these must pass.
  "ui/Planted.cpp|#include <QWidget>|"
  "history/widgets/Planted.cpp|#include \"ui/MainWindow.h\"|"
  "app/Planted.cpp|#include \"history/widgets/HistoryWindow.h\"|"
  "app/Planted.cpp|#include \"app/headless/HeadlessEngine.h\"|"
  "app/headless/Planted.cpp|#include \"app/Startup.h\"|"
  "guard/Planted.cpp|#include \"net/TcpStream.h\"|"
  "checks/Planted.cpp|#include <fmt/format.h>|"
  "ui/Planted.cpp|#include <xcb/xcb.h>|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$c"
  rm -rf "$work/src"
  mkdir -p "$(dirname "$work/src/$file")"
  printf '%s\n' "$line" >"$work/src/$file"
  out=$(bash "$check" "$work/src" 2>&1)
  status=$?
  if [ -z "$expected" ]; then
    [ "$status" -eq 0 ] || fail "$file with '$line' should pass: $out"
  elif [ "$status" -ne 1 ]; then
    fail "$file with '$line' should fail (exit $status): $out"
  elif [[ $out != *"$expected"* ]]; then
    fail "$file with '$line': report lacks '$expected': $out"
  fi
done

[ "$failed" -eq 0 ] && echo "check-layers self-test: all cases behaved"
exit "$failed"
