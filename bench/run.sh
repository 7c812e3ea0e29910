#!/usr/bin/env bash
# Runs the benchmarks and prints their tables.
#   bench/run.sh [--smoke] [--build DIR]
# --smoke uses tiny sizes (a few seconds; part of `make test` so the bench
# cannot rot). The build folder defaults to build/ (RelWithDebInfo, no
# sanitizers), configured and built here when needed.
set -euo pipefail
cd "$(dirname "$0")/.."

smoke=()
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) smoke=(--smoke); shift ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: bench/run.sh [--smoke] [--build DIR]" >&2; exit 2 ;;
  esac
done

# The smoke run needs only the peers the test command installs; the full run
# adds the exporter and the monitoring plugins it compares against.
if [ ${#smoke[@]} -gt 0 ]; then
  bash scripts/install-deps.sh test
else
  bash scripts/install-deps.sh bench
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=(ostravue ostravue_bench)
# The widget figures exist only in a build with the desktop program.
gui=0
if grep -q '^OSTRAVUE_GUI:BOOL=ON' "$build/CMakeCache.txt"; then
  gui=1
  targets+=(ostravue_guibench)
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

"$build/bench/ostravue_bench" "${smoke[@]}" --binary "$build/src/ostravue"

if [ $gui -eq 1 ]; then
  "$build/bench/gui/ostravue_guibench" "${smoke[@]}"
fi

if [ -x bench/history.sh ] || [ -f bench/history.sh ]; then
  if [ ${#smoke[@]} -gt 0 ]; then
    OSTRAVUE="$build/src/ostravue" bash bench/history.sh 2000
  else
    OSTRAVUE="$build/src/ostravue" bash bench/history.sh 1000000
  fi
fi
