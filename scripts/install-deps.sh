#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks
# need. Safe to run again: packages already present are skipped, and nothing
# is fetched when all of them are installed.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # libraries
  libfmt-dev libcurl4-openssl-dev libssl-dev libldns-dev unixodbc-dev
  libcanberra-dev
  # test peers (started by the tests themselves on loopback)
  openssl nginx-light dante-server tinyproxy vsftpd python3-pyftpdlib
  dovecot-pop3d python3-aiosmtpd dnsmasq libsqliteodbc odbc-postgresql
  postgresql iproute2 iputils-ping util-linux procps
  # benchmark peers
  prometheus-blackbox-exporter monitoring-plugins-basic
  monitoring-plugins-standard bind9-dnsutils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# Service packages must not start system instances: the tests run their own.
policy=/usr/sbin/policy-rc.d
added_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod +x "$policy"
  added_policy=1
fi
cleanup() { [ "$added_policy" -eq 1 ] && $SUDO rm -f "$policy"; return 0; }
trap cleanup EXIT

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
