#!/usr/bin/env bash
# Generates the comparison material from Debian packages, all 48 kHz WAV:
#   music, drums, band, piano, organ: rendered by fluidsynth (the demo song,
#     a dense drum groove, a band with drums, bass, piano and guitar, solo
#     piano, held organ chords under a melody);
#   speech, voices: espeak-ng (the second with plosives and sibilants, two
#     voices one after the other).
set -euo pipefail
OUT="${1:-out/bench}"
mkdir -p "$OUT"
HERE="$(cd "$(dirname "$0")/.." && pwd)"
SF2=/usr/share/sounds/sf2/TimGM6mb.sf2
python3 "$HERE/tools/demo/make_demo_midi.py" "$OUT/music.mid"
fluidsynth -ni -q -g 0.8 -F "$OUT/music.wav" -r 48000 "$SF2" "$OUT/music.mid" >/dev/null
python3 "$HERE/tools/bench/make_stretch_midi.py" "$OUT/drums.mid" "$OUT/band.mid" "$OUT/piano.mid" "$OUT/organ.mid"
fluidsynth -ni -q -g 0.9 -F "$OUT/drums.wav" -r 48000 "$SF2" "$OUT/drums.mid" >/dev/null
fluidsynth -ni -q -g 0.7 -F "$OUT/band.wav" -r 48000 "$SF2" "$OUT/band.mid" >/dev/null
fluidsynth -ni -q -g 1.6 -F "$OUT/piano.wav" -r 48000 "$SF2" "$OUT/piano.mid" >/dev/null
fluidsynth -ni -q -g 1.0 -F "$OUT/organ.wav" -r 48000 "$SF2" "$OUT/organ.mid" >/dev/null
espeak-ng -s 150 -w "$OUT/speech-22k.wav" "The quick brown fox jumps over the lazy dog. \
A tape machine slows down and the pitch falls with it. Speech keeps its consonants sharp only when \
the stretcher handles transients well, and its vowels smooth only when the phases stay locked."
sox "$OUT/speech-22k.wav" -r 48000 -c 2 "$OUT/speech.wav"
espeak-ng -v en-us -s 165 -w "$OUT/voice-a.wav" "Peter picked six crisp pickles; she sells sea shells. \
Stop the bus, Kate, the post has a big packet of toast and chess sets."
espeak-ng -v en-gb+f3 -s 140 -p 60 -w "$OUT/voice-b.wav" "Sixty sharp tacks stuck past the dusty bookcase. \
Quick kicks, bright chips, and soft whispers: this is the test of speech."
sox "$OUT/voice-a.wav" "$OUT/voice-b.wav" -r 48000 -c 2 "$OUT/voices.wav"
echo "$OUT/music.wav $OUT/speech.wav $OUT/drums.wav $OUT/band.wav $OUT/voices.wav $OUT/piano.wav $OUT/organ.wav"
