#!/usr/bin/env bash
# Installs the Debian packages that the build, the player and the tests need.
# Only missing packages are installed; running it again does nothing.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libsdl2-mixer-dev libstb-dev libgles-dev libegl-dev libgl1-mesa-dri
    fonts-dejavu-core libbullet-dev libprotobuf-dev protobuf-compiler nlohmann-json3-dev
    libglm-dev libfreetype-dev libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth sox clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        SUDO="sudo"
    else
        echo "deps: need root or sudo to install: ${missing[*]}" >&2
        exit 1
    fi
fi
# Another install (unattended upgrades, a second engineer) may hold the package lock: wait
# for it rather than fail.
LOCK_WAIT=(-o DPkg::Lock::Timeout=300)
$SUDO apt-get "${LOCK_WAIT[@]}" update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get "${LOCK_WAIT[@]}" install -y -q \
    --no-install-recommends "${missing[@]}"
