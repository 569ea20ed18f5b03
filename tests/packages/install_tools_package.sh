#!/usr/bin/env bash
# Builds the host tools package with CPack, unpacks it into a scratch root
# with dpkg -x and runs gxtool --version and studycheck --version from that
# root; then runs lintian on it when lintian is installed and fails on any
# error it reports.
# Usage: install_tools_package.sh CPACK CPACK_CONFIG WORK_DIR
set -euo pipefail
cpack=$1 config=$2 work=$3

rm -rf "$work"
mkdir -p "$work/root"
"$cpack" -G DEB --config "$config" -B "$work" -D CPACK_COMPONENTS_ALL=Programs >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
shopt -s nullglob
debs=("$work"/ebook-device-tools_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one ebook-device-tools package in $work"; ls "$work"; exit 1; }
deb=${debs[0]}
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\|Recommends\):/&/p'

dpkg -x "$deb" "$work/root"
for program in gxtool studycheck; do
  out=$("$work/root/usr/bin/$program" --version)
  echo "$program --version: $out"
  [ -n "$out" ] || { echo "$program --version printed nothing"; exit 1; }
done
for file in usr/bin/ebook-serialchat usr/bin/ebook-send usr/bin/ebook-recv usr/bin/ebook-portspeed \
  usr/share/man/man1/gxtool.1.gz usr/share/man/man1/studycheck.1.gz \
  usr/share/doc/ebook-device-tools/copyright; do
  [ -e "$work/root/$file" ] || { echo "missing from the package: /$file"; exit 1; }
done

if command -v lintian >/dev/null; then
  # Errors only: warnings (a serial program without a manual page) are told, not failed on.
  lintian --allow-root "$deb" | tee "$work/lintian.txt" || true
  if grep -q '^E: ' "$work/lintian.txt"; then
    echo "lintian reports errors"
    exit 1
  fi
else
  echo "lintian not installed: the package is not linted (scripts/install-deps.sh installs it)"
fi
echo "ebook-device-tools package: ok"
