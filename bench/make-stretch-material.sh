#!/usr/bin/env bash
# Generates the comparison material from Debian packages: music rendered by
# fluidsynth from the demo song, speech from espeak-ng, both 48 kHz WAV.
set -euo pipefail
OUT="${1:-out/bench}"
mkdir -p "$OUT"
HERE="$(cd "$(dirname "$0")/.." && pwd)"
python3 "$HERE/tools/demo/make_demo_midi.py" "$OUT/music.mid"
fluidsynth -ni -q -g 0.8 -F "$OUT/music.wav" -r 48000 /usr/share/sounds/sf2/TimGM6mb.sf2 "$OUT/music.mid" >/dev/null
espeak-ng -s 150 -w "$OUT/speech-22k.wav" "The quick brown fox jumps over the lazy dog. \
A tape machine slows down and the pitch falls with it. Speech keeps its consonants sharp only when \
the stretcher handles transients well, and its vowels smooth only when the phases stay locked."
sox "$OUT/speech-22k.wav" -r 48000 -c 2 "$OUT/speech.wav"
echo "$OUT/music.wav $OUT/speech.wav"
