#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir "${NIMBALO_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" --timeout 600
