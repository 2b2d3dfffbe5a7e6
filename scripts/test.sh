#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test through
# ctest, then the thread-safety tests again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh Debug
ctest --test-dir build/debug --output-on-failure -j "$(nproc)"

QOR_CMAKE_ARGS="-DQOR_TSAN=ON -DQOR_BUILD_BENCH=OFF" bash scripts/build.sh TSan qor_tests
TSAN_OPTIONS="halt_on_error=1 abort_on_error=1" \
    ctest --test-dir build/tsan --output-on-failure -j "$(nproc)" \
    -R "Concurrency|Learn|ClipStore|ProjectClip|EventLog|NoAllocation"
