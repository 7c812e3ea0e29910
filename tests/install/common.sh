# Sourced by the install tests: strict mode, a temporary folder in $work
# that goes at exit, and fail MESSAGE.
#   source common.sh NAME     (the folder is /tmp/ostravue-NAME.XXXXXX)
set -euo pipefail

work=$(mktemp -d "/tmp/ostravue-$1.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
