#!/usr/bin/env bash
# Checks the dependency rule of the source tree:
#   - a file includes headers of its own layer and of the layers below it only
#       platform < config < engine < {checks, alerts, guard, history}
#       net sits on platform; checks and alerts use net; guard uses checks;
#       metrics uses engine, guard and alerts;
#       the GUI layer (ui/ and history/widgets/) may use every layer of the
#       core; app/headless/ (the front-end without a window) every layer of
#       the core and app/, never the GUI layer; app/ may use everything;
#   - each C library's headers appear only in the layer that owns the library
#     (curl, ldns, ODBC and OpenSSL in net/, canberra in platform/,
#     libmicrohttpd in metrics/, xcb in the GUI layer), and only in its
#     source files, never in a header;
#   - Qt appears only in ui/, history/widgets/ and app/ (not app/headless/).
# Prints one line per offending include and exits 1 when there is any.
#   check-layers.sh [SRC_DIR]      (default: src/ beside this script)
set -euo pipefail

src=${1:-$(dirname "$0")/../src}
[ -d "$src" ] || { echo "check-layers: no source folder $src" >&2; exit 2; }

# The layers each layer may include (its own included).
declare -A allowed=(
  [platform]="platform"
  [config]="config platform"
  [net]="net platform"
  [engine]="engine config platform"
  [checks]="checks engine config platform net"
  [alerts]="alerts engine config platform net"
  [guard]="guard checks engine config platform net"
  [history]="history engine config platform"
  [metrics]="metrics guard checks alerts engine config platform net"
  [gui]="gui platform config net engine checks alerts guard history metrics"
  [headless]="headless app platform config net engine checks alerts guard history metrics"
  [app]="app headless gui platform config net engine checks alerts guard history metrics"
)

# Sets `layer` to the layer of a path below the source folder
# ("history/widgets/X.h" is the GUI layer's, as is "ui/X.h";
# "app/headless/X.h" is the headless front-end's); empty for a path outside
# any folder. (Functions set variables: no subshell per line.)
layer_of() {
  case $1 in
    history/widgets/*|ui/*) layer=gui ;;
    app/headless/*) layer=headless ;;
    */*) layer=${1%%/*} ;;
    *) layer="" ;;
  esac
}

# Sets `owner` to the layer that owns a C library header, or empty.
library_owner() {
  case $1 in
    curl/*|ldns/*|openssl/*|sql.h|sqlext.h|sqltypes.h|sqlucode.h|odbcinst.h) owner=net ;;
    canberra.h) owner=platform ;;
    microhttpd.h) owner=metrics ;;
    xcb/*) owner=gui ;;
    *) owner="" ;;
  esac
}

is_qt() {
  case $1 in
    Q[A-Z]*|Qt[A-Z]*/*|qt[a-z]*.h) return 0 ;;
    *) return 1 ;;
  esac
}

failures=0
report() {
  echo "$1:$2: $3"
  failures=$((failures + 1))
}

while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  layer_of "$rel"
  own=$layer
  [ -n "$own" ] || continue
  if [ -z "${allowed[$own]+x}" ]; then
    report "$rel" 0 "unknown layer \"${rel%%/*}\": add it to scripts/check-layers.sh"
    continue
  fi
  while IFS=: read -r line text; do
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      header=${BASH_REMATCH[1]}
      layer_of "$header"
      target=$layer
      [ -n "$target" ] && [ -n "${allowed[$target]+x}" ] || continue
      if [[ " ${allowed[$own]} " != *" $target "* ]]; then
        report "$rel" "$line" "includes \"$header\": $own may not use $target (a layer above it)"
      fi
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      library_owner "$header"
      if [ -n "$owner" ] && [ "$owner" != "$own" ]; then
        where="$owner/"
        [ "$owner" = gui ] && where="the GUI layer (ui/, history/widgets/)"
        report "$rel" "$line" "includes <$header>: only $where may use that library"
      elif [ -n "$owner" ] && [[ $rel == *.h ]]; then
        report "$rel" "$line" "includes <$header> in a header: keep the library inside a source file"
      elif is_qt "$header" && [ "$own" != gui ] && [ "$own" != app ]; then
        report "$rel" "$line" "includes <$header>: Qt belongs to ui/, history/widgets/ and app/ only"
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.cc' \) -print0 | sort -z)

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures include(s) break the layer rule" >&2
  exit 1
fi
echo "check-layers: every include keeps to its layer"
