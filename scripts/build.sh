#!/usr/bin/env bash
# Sets up the machine when needed and builds everything into build/ (or $NIMBALO_BUILD_DIR).
# NIMBALO_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${NIMBALO_BUILD_DIR:-build}
sanitize=OFF
[ "${NIMBALO_SANITIZE:-0}" = 1 ] && sanitize=ON
# Paths inside the checkout are hashed relative to it, so every checkout shares one cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIMBALO_SANITIZE=$sanitize >/dev/null
cmake --build "$build_dir" -j"$(nproc)" "$@"
