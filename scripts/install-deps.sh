#!/usr/bin/env bash
# Installs what QO-R needs to build, test and run its demo on Debian bookworm.
# Idempotent: does nothing when everything is already there. Run as root.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache lld git python3
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev
    libxinerama-dev libxcursor-dev libxext-dev libcurl4-openssl-dev
    libflac-dev libvorbis-dev libogg-dev libfftw3-dev
    fonts-courier-prime xvfb xauth openbox x11-apps x11-utils imagemagick
    libgtest-dev libbenchmark-dev
    fluidsynth timgm6mb-soundfont lame sox espeak-ng librubberband-dev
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

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
