#!/usr/bin/env bash
# Installs the Debian packages the build needs (as root with apt-get; otherwise
# it names the missing ones) and builds the game into build/ (or $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake ninja-build pkg-config clang
          libsdl2-dev libopenal-dev libavformat-dev libavcodec-dev libswscale-dev
          libswresample-dev libavutil-dev libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "These Debian packages are missing; install them as root:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${CMAKE_FLAGS:-} >/dev/null
[ -n "${CMAKE_ONLY:-}" ] || ninja -C "$BUILD_DIR"
