#!/usr/bin/env bash
# Installs what the cross-builds for the ARM board (armhf) and the MIPS device
# (mipsel) need, when any of it is missing:
#   - the Debian cross compilers and qemu-user (target programs run through
#     qemu; no binfmt registration is needed);
#   - the armhf libraries through multiarch (dpkg --add-architecture armhf);
#   - the mipsel libraries unpacked into MIPSEL_ROOT (argument 1, a folder
#     under the build tree). Debian's security archive carries no mipsel, so
#     the mipsel packages cannot match the installed amd64 versions and cannot
#     be installed through multiarch; they are downloaded and unpacked instead.
# Run as root it installs; otherwise it prints what to run. Quiet and quick
# when everything is already there.
#
# Usage: scripts/cross-deps.sh MIPSEL_ROOT
set -euo pipefail

mipsel_root=${1:?usage: $0 MIPSEL_ROOT}
case $mipsel_root in
  / | /usr | /usr/*) echo "$0: will not unpack into $mipsel_root" >&2; exit 2 ;;
esac

host_packages=(g++-arm-linux-gnueabihf g++-mipsel-linux-gnu qemu-user)
armhf_packages=(
  libjpeg62-turbo-dev:armhf libpng-dev:armhf zlib1g-dev:armhf
  libfreetype-dev:armhf libgtest-dev:armhf libgmock-dev:armhf
  libexif-dev:armhf
)
# The -dev packages with every library they depend on, except the C library,
# which comes with the cross compiler (checked with apt-cache depends).
mipsel_packages=(
  libjpeg62-turbo libjpeg62-turbo-dev
  libpng16-16 libpng-dev
  zlib1g zlib1g-dev
  libbrotli1 libbrotli-dev
  libfreetype6 libfreetype-dev
  libgtest-dev libgmock-dev
  libexif12 libexif-dev
)
mipsel_stamp=$mipsel_root/.unpacked

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for p in "${host_packages[@]}" "${armhf_packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_arches=()
for arch in armhf mipsel; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || missing_arches+=("$arch")
done
mipsel_wanted="${mipsel_packages[*]}"
mipsel_done=false
[ -f "$mipsel_stamp" ] && [ "$(cat "$mipsel_stamp")" = "$mipsel_wanted" ] && mipsel_done=true

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_arches[@]} -eq 0 ] && $mipsel_done; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "The cross-builds need packages that are missing. As root run:" >&2
  for arch in "${missing_arches[@]}"; do echo "  dpkg --add-architecture $arch" >&2; done
  echo "  apt-get update" >&2
  [ ${#missing[@]} -eq 0 ] || echo "  apt-get install --no-install-recommends --no-remove ${missing[*]}" >&2
  $mipsel_done || echo "  $0 $mipsel_root" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
echo "Preparing the cross-builds (armhf, mipsel)..."
for arch in "${missing_arches[@]}"; do
  dpkg --add-architecture "$arch"
done
# A foreign architecture that a suite does not carry (mipsel in the security
# archive) only gives a notice here.
apt-get update -qq

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  # Multiarch libraries must have the same version on every architecture, so
  # this may upgrade amd64 libraries; --no-remove makes apt fail rather than
  # remove any installed package to get there.
  apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}" >/dev/null
fi

if ! $mipsel_done; then
  echo "Unpacking the mipsel libraries into $mipsel_root"
  debs=$(mktemp -d)
  trap 'rm -rf "$debs"' EXIT
  rm -rf "$mipsel_root"
  mkdir -p "$mipsel_root"
  # apt drops privileges to _apt for downloads; let it write the folder.
  chown _apt "$debs" 2>/dev/null || true
  (cd "$debs" && apt-get download -qq "${mipsel_packages[@]/%/:mipsel}" >/dev/null)
  for deb in "$debs"/*.deb; do
    dpkg-deb -x "$deb" "$mipsel_root"
  done
  # Development links that point at an absolute path (libz.so -> /lib/...)
  # would reach the host's amd64 library: make them relative to their folder.
  find "$mipsel_root" -type l -lname '/*' -print0 |
    while IFS= read -r -d '' link; do
      target=$(readlink "$link")
      ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$mipsel_root$target")" "$link"
    done
  echo "$mipsel_wanted" >"$mipsel_stamp"
fi
