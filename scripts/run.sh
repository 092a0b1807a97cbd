#!/usr/bin/env bash
# Sets up, builds and starts Nimbalo on the bundled sample pictures.
# Extra arguments go to the program (for example --scale 3 or --headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${NIMBALO_BUILD_DIR:-build}
# A private device whose "My Documents" holds the samples: the program starts with its splash
# and, after the first tap, opens "My Documents" as it does on a new handheld.
device=$build_dir/sample-device
mkdir -p "$device/My Documents"
cp -u "$build_dir"/samples/* "$device/My Documents/"
exec "$build_dir/bin/nimbalo" --device-root "$device" "$@"
