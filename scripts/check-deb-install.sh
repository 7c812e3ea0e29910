#!/usr/bin/env bash
# Installs the Debian package into a clean Debian 12 (bookworm) root made by
# debootstrap, the way a user would (apt-get install ./ostravue_*.deb, which
# pulls its dependencies), and runs the installed program there: --version,
# --check of a ping item and --report of a short log, whose template must be
# found in /usr/share/ostravue.
#   check-deb-install.sh [PACKAGE.deb]   default: the newest build/ostravue_*.deb
# Needs root, debootstrap and the network; uses the Debian mirror this
# machine's apt uses. Takes a few minutes (the root is made afresh each run).
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(ls -t build/ostravue_*.deb 2>/dev/null | head -n 1)}
[ -n "$deb" ] && [ -f "$deb" ] || { echo "check-deb-install: no package; run make package first" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "check-deb-install: run as root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "check-deb-install: install debootstrap" >&2; exit 2; }

mirror=$(bash scripts/debian-mirror.sh)

root=$(mktemp -d /var/tmp/ostravue-deb-root.XXXXXX)
chmod 755 "$root"  # the root of a system: every user may enter it
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

echo "== debootstrap bookworm from $mirror into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || {
  tail -n 20 "$root.log"; rm -f "$root.log"; exit 1; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"; }

echo "== apt-get install ./$name"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$name" >"$root/tmp/apt.log" 2>&1 || {
  tail -n 30 "$root/tmp/apt.log"; exit 1; }
grep -E '^(Setting up ostravue|The following NEW packages)' "$root/tmp/apt.log" || true
in_root dpkg -s ostravue | grep -E '^(Status|Version|Depends|Recommends):'

echo "== ostravue in the clean root"
mkdir -p "$root/tmp/data/Ostravue/logs"
printf '[loopback]\r\nServiceType=5\r\nHost=127.0.0.1\r\n' >"$root/tmp/data/Ostravue/MonitorItems.txt"
printf 'OK -- 2026-12-01 10:00:00 -- 1 -- Reply from 127.0.0.1\r\n' >"$root/tmp/data/Ostravue/logs/loopback.txt"
in_root ostravue --version
in_root ostravue --data-dir /tmp/data --check loopback
in_root ostravue --data-dir /tmp/data --report loopback --out /tmp/report.html
grep -q loopback "$root/tmp/report.html"
echo "report: $(wc -c <"$root/tmp/report.html") bytes from /usr/share/ostravue/report.html"

# As the service runs it: a user without privileges or capabilities, whose
# ping needs the datagram ICMP socket that systemd's default
# net.ipv4.ping_group_range allows (set here in a network namespace of its
# own, so the machine's setting stays as it is).
echo "== --check as an unprivileged user, no capabilities"
cp -a "$root/tmp/data" "$root/tmp/service-data"
chown -R 61234:61234 "$root/tmp/service-data"
unshare -n sh -c "ip link set lo up && sysctl -q -w net.ipv4.ping_group_range='0 2147483647' &&
  chroot '$root' setpriv --reuid=61234 --regid=61234 --clear-groups --inh-caps=-all \
    --bounding-set=-all --no-new-privs env -i PATH=/usr/bin:/bin \
    ostravue --data-dir /tmp/service-data --check loopback"

for f in /usr/share/applications/ostravue.desktop /usr/share/man/man1/ostravue.1 \
  /usr/share/ostravue/help/index.html /usr/share/ostravue/translations/ostravue_en.qm \
  /lib/systemd/system/ostravue.service /lib/systemd/user/ostravue.service /etc/logrotate.d/ostravue; do
  [ -f "$root$f" ] || { echo "check-deb-install: the package did not install $f" >&2; exit 1; }
done
echo "check-deb-install: $name installs and runs in a clean Debian 12 root"
