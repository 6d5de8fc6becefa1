#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing; with the
# argument "run", only what building and running korvex needs.
set -euo pipefail
packages=(build-essential cmake ninja-build
          qt6-base-dev qt6-base-dev-tools libgl-dev
          fonts-liberation2 fonts-urw-base35)
if [ "${1:-}" != run ]; then
  packages+=(clang libgtest-dev libgmock-dev libbenchmark-dev libxy-bin)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
