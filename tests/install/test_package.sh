#!/usr/bin/env bash
# The Debian package of a build tree, made by its CPack configuration into a
# temporary folder: the control fields (the dependencies dpkg-shlibdeps
# found, those only loaded at run time, the recommendations), the conffile
# and the file list, relative to the build's prefix. (The package itself is
# installed and run in a clean Debian root by scripts/check-deb-install.sh.)
#   test_package.sh BUILD_DIR
source "$(dirname "$0")/common.sh" package
build=$1

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/ostravue_*.deb)
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
gui=$(sed -n 's/^OSTRAVUE_GUI:BOOL=//p' "$build/CMakeCache.txt")

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ostravue ] || fail "Package: $(field Package)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
echo "Depends: $depends"
# From dpkg-shlibdeps: the C library and the libraries the program links.
for lib in libc6 libcurl4 libssl3 libodbc2; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib (dpkg-shlibdeps)"
done
run_time=(xdg-utils)
[ "$gui" = ON ] && run_time+=(libqt6svg6 qt6-qpa-plugins libqt6widgets6)
for dep in "${run_time[@]}"; do
  grep -q "\b$dep\b" <<<"$depends" || fail "Depends lacks $dep"
done
recommends=$(field Recommends)
echo "Recommends: $recommends"
for dep in "fonts-wqy-microhei | fonts-noto-cjk" odbc-postgresql libsqliteodbc; do
  grep -qF "$dep" <<<"$recommends" || fail "Recommends lacks $dep"
done

dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -q '/logrotate.d/ostravue$' ||
  fail "the logrotate file is not a conffile"

files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
expected=(bin/ostravue share/ostravue/report.html share/ostravue/help/index.html
  share/man/man1/ostravue.1 share/doc/ostravue/items-file.md
  lib/systemd/system/ostravue.service lib/systemd/user/ostravue.service)
[ "$gui" = ON ] && expected+=(share/applications/ostravue.desktop
  share/icons/hicolor/scalable/apps/ostravue.svg)
for f in "${expected[@]}"; do
  grep -qx "\.$prefix/$f" <<<"$files" || fail "the package has no $prefix/$f"
done
grep -q '/logrotate.d/ostravue$' <<<"$files" || fail "the package has no logrotate.d/ostravue"
echo "package test: $(basename "$deb"), $(wc -l <<<"$files") entries"
