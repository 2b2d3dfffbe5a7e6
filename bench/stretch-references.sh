#!/usr/bin/env bash
# What the attack measures give for renderings no stretcher made, next to
# the stretchers' rows of `qor-stretch-compare --attacks`:
#   - the drums and band played again from their MIDI at the new tempo (what
#     a perfect speed change could score; decays keep their natural length);
#   - the band with its pitched parts transposed and the drums as they are
#     (a generous bound for a pitch shift, which moves the drums too);
#   - the drums and band resampled to 1.5 and 2 times the speed (+7 and
#     +12 st with every envelope kept exactly, only faster): a faithful move
#     in pitch brings content from under the detector's band edge into it,
#     and the last column counts the onsets with the output's band edge
#     moved with the pitch;
#   - the input itself half a millisecond later (how much of the onset count
#     the detector's millisecond grid alone can move);
#   - speech and voices resampled to twice the speed (their energy envelope
#     exactly, an octave up): the plain level column shows what the 400 ms
#     gating alone makes of speech whose pauses a speed-up shortens.
# Needs the material of make-stretch-material.sh in OUT.
#   bash bench/stretch-references.sh [OUT] [COMPARE]
set -euo pipefail
OUT="${1:-out/bench}"
COMPARE="${2:-build/release/bench/qor-stretch-compare}"
HERE="$(cd "$(dirname "$0")/.." && pwd)"
SF2=/usr/share/sounds/sf2/TimGM6mb.sf2
for f in "$OUT/drums.wav" "$OUT/band.wav" "$COMPARE"; do
    [ -e "$f" ] || { echo "stretch-references: $f is missing (run make-stretch-material.sh and build qor-stretch-compare)" >&2; exit 2; }
done
REF="$OUT/references"
mkdir -p "$REF"

row() {   # label, source, rendering, time ratio[, pitch factor]
    printf '| %s %s\n' "$1" "$("$COMPARE" --pair "$2" "$3" "$4" ${5:+"$5"} | tail -1)"
}

echo "Cells as in the attack table: rise ms / pre-echo dB / onsets found % (strong hits %) / holes / loudness dB (plain dB) / lag ms"
echo
echo "| reference | figures |"
echo "|---|---|"
for piece in drums band; do
    gain=0.9; [ "$piece" = band ] && gain=0.7
    for speed in 0.5 1.5 2; do
        python3 "$HERE/tools/bench/make_reference_midi.py" "$piece" "$speed" 0 "$REF/$piece-x$speed.mid"
        fluidsynth -ni -q -g "$gain" -F "$REF/$piece-x$speed.wav" -r 48000 "$SF2" "$REF/$piece-x$speed.mid" >/dev/null
        row "$piece played at x$speed" "$OUT/$piece.wav" "$REF/$piece-x$speed.wav" "$(python3 -c "print(1 / $speed)")"
    done
    sox "$OUT/$piece.wav" "$REF/$piece-late.wav" pad 24s 0
    row "$piece 0.5 ms later" "$OUT/$piece.wav" "$REF/$piece-late.wav" 1
done
for piece in drums band; do
    for speed in 1.5 2; do
        sox "$OUT/$piece.wav" "$REF/$piece-resampled-x$speed.wav" speed "$speed" rate -v 48000
        row "$piece resampled to x$speed" "$OUT/$piece.wav" "$REF/$piece-resampled-x$speed.wav" "$(python3 -c "print(1 / $speed)")" "$speed"
    done
done
for st in 7 12; do
    python3 "$HERE/tools/bench/make_reference_midi.py" band 1 "$st" "$REF/band-st$st.mid"
    fluidsynth -ni -q -g 0.7 -F "$REF/band-st$st.wav" -r 48000 "$SF2" "$REF/band-st$st.mid" >/dev/null
    row "band, pitched parts +$st st" "$OUT/band.wav" "$REF/band-st$st.wav" 1
done
for piece in speech voices; do
    [ -e "$OUT/$piece.wav" ] || continue
    sox "$OUT/$piece.wav" "$REF/$piece-resampled-x2.wav" speed 2 rate -v 48000
    row "$piece resampled to x2" "$OUT/$piece.wav" "$REF/$piece-resampled-x2.wav" 0.5
done
