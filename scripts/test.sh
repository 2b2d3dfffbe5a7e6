#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test through
# ctest (the validator on the built VST3 included), then the thread-safety
# tests under ThreadSanitizer and everything again under AddressSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh Debug
ctest --test-dir build/debug --output-on-failure -j "$(nproc)"

QOR_CMAKE_ARGS="-DQOR_TSAN=ON -DQOR_BUILD_BENCH=OFF" bash scripts/build.sh TSan qor_tests qor-validate
TSAN_OPTIONS="halt_on_error=1 abort_on_error=1" \
    ctest --test-dir build/tsan --output-on-failure -j "$(nproc)" \
    -R "Concurrency|Learn|ClipStore|ProjectClip|EventLog|NoAllocation|ExportJob|ExportCard|ExportClose|UpdateCheck|Engine"
TSAN_OPTIONS="halt_on_error=1" build/tsan/tools/qor-validate build/tsan/QOR_artefacts/TSan/VST3/QO-R.vst3 \
    --strictness 2 --in-process

QOR_CMAKE_ARGS="-DQOR_ASAN=ON -DQOR_BUILD_BENCH=OFF" bash scripts/build.sh ASan qor_tests qor-validate
export ASAN_OPTIONS="detect_leaks=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tools/sanitizers/ubsan.supp"
ctest --test-dir build/asan --output-on-failure -j "$(nproc)" -E qor_validate_vst3
build/asan/tools/qor-validate build/asan/QOR_artefacts/ASan/VST3/QO-R.vst3 \
    --strictness 4 --in-process
