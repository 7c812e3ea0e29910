#!/usr/bin/env bash
# Boots a clean Debian 12 (bookworm) root with systemd in a container
# (systemd-nspawn), installs the Debian package there and runs the packaged
# ostravue.service as an operator would: enable --now, drop an items file into
# /var/lib/ostravue/Ostravue/, systemctl reload, rotate the logs, stop. Checks
# that the service runs under its dynamic user, pings without capabilities,
# reloads, writes its item logs (and keeps writing after copytruncate) and
# keeps the check lines out of the journal.
#   check-service.sh [PACKAGE.deb]   default: the newest build/ostravue_*.deb
# Needs root, debootstrap, systemd-container and the network; takes a few
# minutes. The container has a network of its own (--private-network).
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(ls -t build/ostravue_*.deb 2>/dev/null | head -n 1)}
[ -n "$deb" ] && [ -f "$deb" ] || { echo "check-service: no package; run make package first" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "check-service: run as root" >&2; exit 2; }
for tool in debootstrap systemd-nspawn; do
  command -v "$tool" >/dev/null ||
    { echo "check-service: $tool is missing (apt-get install debootstrap systemd-container)" >&2; exit 2; }
done

mirror=$(bash scripts/debian-mirror.sh)

root=$(mktemp -d /var/tmp/ostravue-service-root.XXXXXX)
chmod 755 "$root"
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

echo "== debootstrap bookworm with systemd from $mirror"
debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus,procps,logrotate \
  bookworm "$root" "$mirror" >"$root.log" 2>&1 || { tail -n 20 "$root.log"; rm -f "$root.log"; exit 1; }
rm -f "$root.log"

echo "== apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/ostravue.deb"
mount -t proc proc "$root/proc"
chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q /tmp/ostravue.deb >"$root/tmp/apt.log" 2>&1 || { tail -n 30 "$root/tmp/apt.log"; exit 1; }
umount "$root/proc"

# What runs in the booted container, once, then powers it off.
cat >"$root/usr/local/sbin/ostravue-service-check" <<'INSIDE'
#!/bin/sh
exec >/ostravue-service-check.log 2>&1
set -x
# systemd's sysctl.d/50-default.conf sets this at boot on a real machine; a
# container's systemd-sysctl does not run, so it is set here the same way.
sysctl -w net.ipv4.ping_group_range='0 2147483647'
systemctl enable --now ostravue.service
sleep 2
systemctl is-active ostravue.service
printf '[loopback]\r\nServiceType=5\r\nHost=127.0.0.1\r\nInterval=1\r\nRunOnStartUp=1\r\n[closed]\r\nServiceType=0\r\nHost=http://127.0.0.1:9/\r\nInterval=1\r\nRunOnStartUp=1\r\n' >/tmp/MonitorItems.txt
install -m 600 /tmp/MonitorItems.txt /var/lib/ostravue/Ostravue/
chown --reference=/var/lib/ostravue/Ostravue /var/lib/ostravue/Ostravue/MonitorItems.txt
systemctl reload ostravue.service
sleep 4
systemctl show ostravue.service -p User -p DynamicUser -p NRestarts
logrotate -f /etc/logrotate.d/ostravue
sleep 3
echo "LOOPBACK-AFTER-ROTATE $(grep -c ' -- ' /var/lib/ostravue/Ostravue/logs/loopback.txt)"
tail -n 1 /var/lib/ostravue/Ostravue/logs/loopback.txt /var/lib/ostravue/Ostravue/logs/closed.txt
systemctl stop ostravue.service
echo "JOURNAL-BEGIN"
journalctl -u ostravue.service --no-pager -o cat
echo "JOURNAL-END"
systemctl poweroff
INSIDE
chmod +x "$root/usr/local/sbin/ostravue-service-check"
cat >"$root/etc/systemd/system/ostravue-service-check.service" <<'UNIT'
[Unit]
Description=Check the ostravue service once
After=multi-user.target
[Service]
Type=oneshot
ExecStart=/usr/local/sbin/ostravue-service-check
[Install]
WantedBy=multi-user.target
UNIT
chroot "$root" systemctl enable ostravue-service-check.service >/dev/null 2>&1

echo "== booting the container"
timeout 300 systemd-nspawn -q -D "$root" --boot --register=no --keep-unit --private-network \
  </dev/null >"$root/tmp/boot.log" 2>&1 || true
log=$root/ostravue-service-check.log
[ -f "$log" ] || { tail -n 30 "$root/tmp/boot.log"; echo "check-service: the check did not run" >&2; exit 1; }

fail() {
  cat "$log"
  echo "check-service: $*" >&2
  exit 1
}
grep -qx active "$log" || fail "the service did not start"
grep -qx 'DynamicUser=yes' "$log" || fail "not under a dynamic user"
grep -qx 'NRestarts=0' "$log" || fail "the service restarted"
grep -q '^Configuration reloaded: 0 kept, 0 replaced, 2 added, 0 removed$' "$log" || fail "no reload"
grep -q '^OK -- .* bytes from 127.0.0.1' "$log" || fail "the ping item is not OK"
grep -q '^Error -- .*127.0.0.1 port 9' "$log" || fail "the closed-port item did not log its Error"
grep -Eq '^LOOPBACK-AFTER-ROTATE [1-9]' "$log" || fail "nothing logged after copytruncate"
journal=$(sed -n '/^JOURNAL-BEGIN$/,/^JOURNAL-END$/p' "$log")
if grep -q -- ' -- OK -- \| -- Error -- ' <<<"$journal"; then fail "check lines reached the journal"; fi
grep -E '^(DynamicUser|User)=|^Configuration reloaded|^LOOPBACK-AFTER-ROTATE|^OK -- |^Error -- ' "$log"
echo "check-service: ostravue.service runs, reloads and logs in a booted Debian 12 container"
