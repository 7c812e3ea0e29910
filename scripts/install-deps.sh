#!/usr/bin/env bash
# Installs the Debian packages that one command needs, and only those.
#   install-deps.sh build   compiler, libraries and desktop packages: building
#                           and running Ostravue (make run)
#   install-deps.sh test    build + the test command's tools and servers, and
#                           the peers the benchmark smoke run starts (make test)
#   install-deps.sh bench   test + the full benchmark's peers (bench/run.sh)
#   install-deps.sh [all]   everything (the same as bench)
# Safe to run again: packages already present are skipped, and nothing is
# fetched when all of them are installed.
set -euo pipefail

build=(
  build-essential cmake ninja-build pkg-config
  # the core's libraries
  libfmt-dev libcurl4-openssl-dev libssl-dev libldns-dev unixodbc-dev libcanberra-dev
  # the desktop program: Qt 6 Widgets and its tools, translations, the
  # platform plugins, a font with Chinese glyphs, the display probe (xcb),
  # the metrics endpoint and the desktop's opener
  qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-translations-l10n qt6-qpa-plugins fonts-wqy-microhei libxcb1-dev
  libmicrohttpd-dev xdg-utils
  # the Debian package (make package): CPack's dependency scan
  dpkg-dev file
)
test=(
  libgtest-dev libgmock-dev
  # the fuzz targets (libFuzzer comes with clang's runtime)
  clang libclang-rt-14-dev
  # servers the tests start on loopback, and their tools
  openssl nginx-light dante-server tinyproxy python3-pyftpdlib dovecot-pop3d
  python3-aiosmtpd dnsmasq libsqliteodbc odbc-postgresql postgresql
  # flock, unshare and runuser; sysctl; ip (tests in their own network namespace)
  util-linux procps iproute2
  # GUI screenshots on a virtual display, the metrics scrape, the desktop entry
  xvfb xauth imagemagick prometheus desktop-file-utils
  # the installed tree's checks: the units (systemd-analyze), the man page,
  # and the logrotate file
  systemd man-db logrotate
  # the benchmark smoke run: peak memory of the history read-back (nginx and
  # dnsmasq, its other peers, are above)
  time
)
bench=(
  prometheus-blackbox-exporter
  # check_http and check_icmp; check_dns, which asks nslookup
  monitoring-plugins-basic monitoring-plugins-standard bind9-dnsutils
)

group=${1:-all}
case "$group" in
  build) packages=("${build[@]}") ;;
  test) packages=("${build[@]}" "${test[@]}") ;;
  bench|all) packages=("${build[@]}" "${test[@]}" "${bench[@]}") ;;
  *) echo "usage: install-deps.sh [build|test|bench|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages for '$group' present"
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

echo "install-deps: installing for '$group': ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
