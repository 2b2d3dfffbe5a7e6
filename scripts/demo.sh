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

# Learn bars 3 and 4 (100 BPM: 2.4 s a bar) and play them back like tape at
# half speed; then the same bars at double speed an octave up, INDEPENDENT.
"$BUILD/tools/qor-render" "$OUT/demo-input.wav" -o "$OUT/demo-tape-slow.wav" \
    --tempo 100 --learn 4.8:9.6 --set speed=-50 --set tape=on
"$BUILD/tools/qor-render" "$OUT/demo-input.wav" -o "$OUT/demo-independent.wav" \
    --tempo 100 --learn 4.8:9.6 --set mode=Independent --set speed=100 --set pitch=12
# The installed VST3 as a host loads it: a live pitch shift with the filter and tape.
"$BUILD/tools/qor-render" "$OUT/demo-input.wav" -o "$OUT/demo-vst3-live.wav" --vst3 "$HOME/.vst3/QO-R.vst3" \
    --tempo 100 --set mode=Independent --set pitch=-5 --set eq=on --set hicut=6000 --set tape=on --set tapemode=Modern

echo
echo "demo input:   $OUT/demo-input.wav"
echo "demo results: $OUT/demo-tape-slow.wav (bars 3-4 learned, tape half speed)"
echo "              $OUT/demo-independent.wav (same bars, double speed, +12 st)"
echo "              $OUT/demo-vst3-live.wav (through the installed VST3: live pitch, filter, tape)"
