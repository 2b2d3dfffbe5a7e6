#!/usr/bin/env bash
# Installs what is needed, builds the Release plug-in, installs the VST3 into
# ~/.vst3 and renders a demo track through QO-R with qor-render.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh Release QOR_VST3 QOR_Standalone qor-render

BUILD=build/release
VST3="$BUILD/QOR_artefacts/Release/VST3/QO-R.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/QO-R.vst3"
cp -r "$VST3" "$HOME/.vst3/"
echo "installed the VST3 into $HOME/.vst3/QO-R.vst3"

OUT="$PWD/out/demo"
mkdir -p "$OUT"
python3 tools/demo/make_demo_midi.py "$OUT/demo.mid"
fluidsynth -ni -q -g 0.8 -F "$OUT/demo-input.wav" -r 48000 /usr/share/sounds/sf2/TimGM6mb.sf2 "$OUT/demo.mid" >/dev/null

"$BUILD/tools/qor-render" "$OUT/demo-input.wav" -o "$OUT/demo-qor.wav" \
    --tempo 100 --set out=-1.5 --vst3 "$HOME/.vst3/QO-R.vst3"
"$BUILD/tools/qor-render" "$OUT/demo-input.wav" -o "$OUT/demo-qor-inprocess.wav" \
    --tempo 100 --set out=-1.5

echo
echo "demo input:  $OUT/demo-input.wav"
echo "demo result: $OUT/demo-qor.wav (through the installed VST3)"
echo "             $OUT/demo-qor-inprocess.wav (the same engine in-process)"
