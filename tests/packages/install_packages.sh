#!/usr/bin/env bash
# Builds the Debian packages with CPack (the host tools and the modules'
# -dev package), unpacks them into a scratch root with dpkg -x, runs
# gxtool --version and studycheck --version from that root and asks
# pkg-config there for a module; then runs lintian on both when lintian is
# installed and fails on any error it reports.
# Usage: install_tools_package.sh CPACK CPACK_CONFIG WORK_DIR
set -euo pipefail
cpack=$1 config=$2 work=$3

rm -rf "$work"
mkdir -p "$work/root"
"$cpack" -G DEB --config "$config" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
shopt -s nullglob
debs=("$work"/ebook-device-tools_*.deb "$work"/libebook-device-dev_*.deb)
[ ${#debs[@]} -eq 2 ] || { echo "expected the tools and the -dev package in $work"; ls "$work"; exit 1; }
for deb in "${debs[@]}"; do
  echo "package: $deb"
  dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Architecture\|Multi-Arch\|Depends\|Recommends\):/&/p'
  dpkg -x "$deb" "$work/root"
done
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

# The modules from the unpacked -dev package, as pkg-config finds them there.
pc=$(find "$work/root/usr/lib" -name ebook-glyphtext.pc)
[ -n "$pc" ] || { echo "no ebook-glyphtext.pc in the -dev package"; exit 1; }
# (Its paths name /usr, where the package installs; the packages it
# requires are this machine's.)
libs=$(PKG_CONFIG_PATH="${pc%/*}" pkg-config --libs ebook-glyphtext)
echo "pkg-config --libs ebook-glyphtext: $libs"
libdir=${pc%/pkgconfig/*}
for lib in "-L${libdir#"$work/root"}/ebook-device" -lglyphtext -lgxcore_host -lstdc++; do
  [[ " $libs " == *" $lib "* ]] || { echo "ebook-glyphtext does not bring $lib"; exit 1; }
done
archives=$(find "$work/root/usr/lib" -name libglyphtext.a)
[ -n "$archives" ] || { echo "no libglyphtext.a in the -dev package"; exit 1; }

if command -v lintian >/dev/null; then
  # Errors only: warnings (a serial program without a manual page) are told, not failed on.
  lintian --allow-root "${debs[@]}" | tee "$work/lintian.txt" || true
  if grep -q '^E: ' "$work/lintian.txt"; then
    echo "lintian reports errors"
    exit 1
  fi
else
  echo "lintian not installed: the package is not linted (scripts/install-deps.sh installs it)"
fi
echo "Debian packages: ok"
