#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit tests, play-throughs, the scene
# check, the browser build's test); then the whole suite a second time under the sanitizers
# (scripts/sanitize.sh: clang, AddressSanitizer + UndefinedBehaviorSanitizer + leak checking,
# in build-asan).
# ./test.sh --quick skips the sanitizer run.
set -euo pipefail
cd "$(dirname "$0")"
WANT_XVFB=1 scripts/setup.sh
build/smile-safari --check-scenes
(cd build && ctest --output-on-failure -j"$(nproc)")
# The browser build in headless Chromium: a patient played by touch, the desktop's trace for the
# same seed, full-screen screenshots, offline start (scripts/web.sh installs what it needs).
scripts/web.sh test
# The arm64 build under qemu-user: every patient's trace as the native one, and its package.
scripts/cross.sh arm64
if [ "${1:-}" != --quick ]; then
  scripts/sanitize.sh
fi
