#!/usr/bin/env bash
# The whole test suite a second time, built with clang under AddressSanitizer,
# UndefinedBehaviorSanitizer and leak checking, in its own folder (build-asan). Any report fails
# the run. Installs clang and its sanitizer runtime first when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
WANT_CLANG=1 scripts/setup.sh --deps-only
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# -Werror: the build must stay warning-free with clang as with GCC.
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSMILE_SANITIZE=ON \
  -DSMILE_FUZZ=ON -DCMAKE_CXX_FLAGS=-Werror >/dev/null
cmake --build build-asan -j"$(nproc)"
build-asan/smile-safari --check-scenes
# The GL test runs Mesa's software GL in the process, whose shader compiler registers unwind
# tables while it holds the unwinder's lock; a full unwind at each malloc then waits on that lock
# for ever. It runs with the quick unwinder (the leak rules above need full stacks elsewhere) and
# without the leak check: the driver and D-Bus keep a few allocations whose stacks the quick
# unwinder cannot name (code unloaded at exit), so no rule could tell them from ours.
cd build-asan
ctest --output-on-failure -j"$(nproc)" -E '^CanvasOnGl\.'
ASAN_OPTIONS="${ASAN_OPTIONS/fast_unwind_on_malloc=0/fast_unwind_on_malloc=1}:detect_leaks=0" ctest --output-on-failure -R '^CanvasOnGl\.'
