#!/usr/bin/env bash
# Sets up, builds and runs every test.
# usage: scripts/test.sh [--sanitize]
#   --sanitize  builds into build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer and
#               runs the whole suite there: any memory error, leak or undefined behaviour fails
#               the test that met it.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  --sanitize)
    export NIMBALO_SANITIZE=1 NIMBALO_BUILD_DIR=${NIMBALO_BUILD_DIR:-build-asan}
    # Stop at the first finding, with a readable stack; programs the tests start inherit these.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_stack_use_after_return=0:strict_string_checks=1:check_initialization_order=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    ;;
  "") ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac
bash scripts/build.sh
ctest --test-dir "${NIMBALO_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" --timeout 600
