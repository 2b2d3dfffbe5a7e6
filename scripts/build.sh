#!/usr/bin/env bash
# Configures and builds into build/<type-lowercase>. Usage: build.sh Debug|Release [targets...]
set -euo pipefail
cd "$(dirname "$0")/.."

TYPE="${1:-Release}"; shift || true
DIR="build/$(echo "$TYPE" | tr '[:upper:]' '[:lower:]')"
export CCACHE_SLOPPINESS=time_macros
# Fresh clones in other folders (CI) hit the same cache entries.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
JOBS="${QOR_JOBS:-$(nproc)}"

# shellcheck disable=SC2086
cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE="$TYPE" ${QOR_CMAKE_ARGS:-} >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$DIR" -j "$JOBS" --target "$@"
else
    cmake --build "$DIR" -j "$JOBS"
fi
