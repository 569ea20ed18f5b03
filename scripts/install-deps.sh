#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when any is missing.
# Run as root it installs them with apt-get; otherwise it prints the command to run.
# Quiet and quick when everything is already there. chromium is the headless
# browser in which the suite opens studycheck's preview; doxygen renders the
# reference (make docs), help2man the manual pages, dpkg-dev and lintian
# make and check the Debian packages (make package), socat makes the
# pseudo-terminal pairs of the README's serial walk-through.
#
# Optional arguments add the tools of further entry points:
#   bench     Google Benchmark and the peer libraries measured against
#             (make bench; the library never links them)
#   fuzz      clang with its fuzzer and sanitizer runtimes, and the symbolizer (make fuzz)
#   memcheck  valgrind (make memcheck)
set -euo pipefail

packages=(
  cmake make g++ pkgconf
  googletest libgtest-dev libgmock-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs
  libpng-dev zlib1g-dev libicu-dev
  libfreetype-dev xfonts-unifont
  # toml++ (the page layout file) and stb_image_resize (gxtool fit) are
  # header-only and serve the cross-builds too; libexif reads a photo's
  # orientation.
  libtomlplusplus-dev libstb-dev libexif-dev
  chromium
  doxygen help2man dpkg-dev lintian socat
)

for group in "$@"; do
  case "$group" in
    bench) packages+=(libbenchmark-dev libsdl2-dev imagemagick) ;;
    fuzz) packages+=(clang libclang-rt-dev llvm) ;;
    memcheck) packages+=(valgrind) ;;
    *) echo "install-deps.sh: unknown group '$group' (bench, fuzz, memcheck)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
