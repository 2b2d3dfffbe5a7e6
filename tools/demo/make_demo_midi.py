#!/usr/bin/env python3
"""Writes the demo song as a standard MIDI file: 8 bars at 100 bpm of piano
chords, bass, a melody and drums, for fluidsynth to render."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "midi"))
from smf import TICKS, note, tempo, write  # noqa: E402

BPM = 100


def song():
    bar = 4 * TICKS
    chords = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)] * 2  # Am F C G
    melody = [69, 72, 76, 74, 72, 69, 67, 69, 65, 69, 72, 69, 67, 64, 67, 71]
    ev = [tempo(BPM)]
    ev += [(0, bytes([0xC0, 0])), (0, bytes([0xC1, 33])), (0, bytes([0xC2, 73]))]
    for b, chord in enumerate(chords):
        t = b * bar
        for beat in range(4):
            for p in chord:
                note(ev, 0, t + beat * TICKS, TICKS - 40, p, 70 if beat % 2 else 85)
        note(ev, 1, t, 2 * TICKS - 20, chord[0] - 12, 100)
        note(ev, 1, t + 2 * TICKS, 2 * TICKS - 20, chord[0] - 12 + 7, 90)
        for k in range(2):
            note(ev, 2, t + k * 2 * TICKS, 2 * TICKS - 30, melody[(2 * b + k) % len(melody)], 90)
        for beat in range(4):
            note(ev, 9, t + beat * TICKS, TICKS // 2, 36 if beat % 2 == 0 else 38, 110)
            for half in range(2):
                note(ev, 9, t + beat * TICKS + half * TICKS // 2, TICKS // 4, 42, 70)
    return ev


def main():
    if len(sys.argv) != 2:
        print("usage: make_demo_midi.py OUT.mid", file=sys.stderr)
        sys.exit(2)
    write(sys.argv[1], song())


if __name__ == "__main__":
    main()
