#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit tests, play-throughs and the
# scene check).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
build/smile-safari --check-scenes
cd build && ctest --output-on-failure -j"$(nproc)"
