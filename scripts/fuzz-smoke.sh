#!/usr/bin/env bash
# Runs every libFuzzer binary of a build folder: first once over each seed
# of its corpus in tests/fuzz/corpus/NAME/ (a regression test: a seed that
# crashes fails the run), then fuzzing for a few seconds, starting from a
# copy of those seeds so the repository's corpus is never changed.
#   fuzz-smoke.sh BUILD_DIR SECONDS
set -euo pipefail
dir=${1:?build folder}
secs=${2:-5}
corpora=$(cd "$(dirname "$0")/../tests/fuzz/corpus" && pwd)
shopt -s nullglob
ran=0
for f in "$dir"/tests/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  seeds=("$corpora/$name"/*)
  if [ ${#seeds[@]} -eq 0 ]; then
    echo "fuzz: $name has no seeds in $corpora/$name" >&2
    exit 1
  fi
  if ! out=$("$f" "${seeds[@]}" 2>&1); then
    echo "$out"
    echo "fuzz: $name failed on a seed" >&2
    exit 1
  fi
  echo "fuzz: $name ran $(grep -c '^Executed ' <<<"$out") of ${#seeds[@]} seeds clean"
  echo "fuzz: $name for ${secs}s"
  corpus=$(mktemp -d)
  cp "${seeds[@]}" "$corpus/"
  "$f" -max_total_time="$secs" -max_len=4096 "$corpus" 2>&1 | tail -n 2
  rm -rf "$corpus"
  ran=$((ran + 1))
done
echo "fuzz: $ran targets ran"
