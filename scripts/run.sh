#!/usr/bin/env bash
# Sets up, builds and starts Nimbalo on the bundled sample folder.
# Extra arguments go to the program (for example --scale 3 or --headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${NIMBALO_BUILD_DIR:-build}
exec "$build_dir/bin/nimbalo" "$@" "$build_dir/samples"
