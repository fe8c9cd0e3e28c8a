#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and
# builds into ./build. Used by play.sh and test.sh. With --deps-only it installs and stops;
# with --game-only it builds only the game and its data (what play.sh runs), not the test
# suite or the benchmarks. WANT_CLANG=1 adds clang and its sanitizer and fuzzer runtime (the
# sanitizer build); WANT_XVFB=1 a display server of its own for the tests (Xvfb, xwininfo).
# Another apt or dpkg holding the package lock is waited for (up to 10 minutes), not failed on.
set -euo pipefail
cd "$(dirname "$0")/.."
pkgs=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libbox2d-dev
      nlohmann-json3-dev libgtest-dev libbenchmark-dev desktop-file-utils appstream lintian)
[ "${WANT_XVFB:-0}" = 1 ] && pkgs+=(xvfb xauth x11-utils)
[ "${WANT_CLANG:-0}" = 1 ] && pkgs+=(clang libclang-rt-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  wait_lock=(-o DPkg::Lock::Timeout=600)
  # The package lists have a lock of their own, which not every apt waits for: try again.
  for try in $(seq 60); do
    if out=$($sudo_cmd apt-get "${wait_lock[@]}" update -q 2>&1); then break; fi
    if ! grep -qi "could not get lock\|unable to lock" <<<"$out" || [ "$try" = 60 ]; then
      echo "$out" >&2
      exit 1
    fi
    echo "Waiting for another apt or dpkg to finish ..." >&2
    sleep 10
  done
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get "${wait_lock[@]}" install -y -q "${missing[@]}"
fi
[ "${1:-}" = --deps-only ] && exit 0
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "${1:-}" = --game-only ]; then
  cmake --build build -j"$(nproc)" --target smile-safari
else
  cmake --build build -j"$(nproc)"
fi
