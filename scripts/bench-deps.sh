#!/usr/bin/env bash
# Installs what the benchmarks need on top of the project's own packages:
# Google Benchmark and the peer libraries they are measured against
# (stb_image, SDL2). The library itself never links the peers.
# Run as root it installs them with apt-get; otherwise it prints the command.
set -euo pipefail

packages=(
  libbenchmark-dev
  libstb-dev
  libsdl2-dev
)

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
