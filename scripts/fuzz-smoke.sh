#!/usr/bin/env bash
# Runs every libFuzzer binary of a build folder for a few seconds each.
#   fuzz-smoke.sh BUILD_DIR SECONDS
set -euo pipefail
dir=${1:?build folder}
secs=${2:-5}
shopt -s nullglob
ran=0
for f in "$dir"/tests/fuzz_*; do
  [ -x "$f" ] || continue
  echo "fuzz: $(basename "$f") for ${secs}s"
  corpus=$(mktemp -d)
  "$f" -max_total_time="$secs" -max_len=4096 "$corpus" 2>&1 | tail -n 2
  rm -rf "$corpus"
  ran=$((ran + 1))
done
echo "fuzz: $ran targets ran"
