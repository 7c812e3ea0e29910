#!/usr/bin/env bash
# Prints the Debian mirror this machine's apt uses (deb822 or one-line
# sources), not the security archive; deb.debian.org when none is found.
# The clean roots of the package checks are made from it, so they reach the
# same registry as the machine itself.
set -euo pipefail

mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs: *//p' | tr ' ' '\n' |
  grep -v security | head -n 1 || true)
if [ -z "$mirror" ]; then
  mirror=$(grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | awk '{print $2}' |
    grep -v security | head -n 1 || true)
fi
echo "${mirror:-http://deb.debian.org/debian}"
