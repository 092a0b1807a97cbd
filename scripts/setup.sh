#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Runs apt-get update only when something is missing, so a set-up machine starts at once.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config ccache
  libjpeg62-turbo-dev libtiff-dev
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  libsdl2-dev libfreetype-dev fonts-dejavu-core
  libcurl4-openssl-dev libpng-dev libgtest-dev libbenchmark-dev
  # image plug-ins (outside/): WebP and DICOM
  libwebp-dev libgdcm-dev
  # fixtures and independent decoders used by the tests
  ffmpeg imagemagick sox mpg123 lame giflib-tools netpbm libtiff-tools
  libjpeg-turbo-progs python3 webp libgdcm-tools procps
  # fuzzing (libFuzzer) and screenshots of the real window
  clang libclang-rt-14-dev xvfb
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
