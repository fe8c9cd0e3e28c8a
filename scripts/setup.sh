#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and
# builds into ./build. Used by play.sh and test.sh. With --deps-only it installs and stops;
# WANT_CLANG=1 adds clang and its sanitizer and fuzzer runtime (the sanitizer build).
set -euo pipefail
cd "$(dirname "$0")/.."
pkgs=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libbox2d-dev
      nlohmann-json3-dev libgtest-dev libbenchmark-dev desktop-file-utils)
[ "${WANT_XVFB:-0}" = 1 ] && pkgs+=(xvfb xauth)
[ "${WANT_CLANG:-0}" = 1 ] && pkgs+=(clang libclang-rt-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q "${missing[@]}"
fi
[ "${1:-}" = --deps-only ] && exit 0
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
