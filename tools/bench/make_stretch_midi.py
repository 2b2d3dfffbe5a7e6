#!/usr/bin/env python3
"""Writes two standard MIDI files for the stretcher's attack measures:
  drums: a dense 16th-note groove at 112 bpm (kick, snare with ghost notes,
         closed and open hi-hats, rim, toms, crash), 10 bars;
  band:  the same kind of groove under a picked bass, a staccato piano and a
         muted guitar, 10 bars at 96 bpm;
  piano: solo piano, a melody over broken chords with struck and held notes,
         loud and soft, 8 bars at 84 bpm;
  organ: held organ chords under a legato melody, 8 bars at 72 bpm.
Usage: make_stretch_midi.py DRUMS.mid BAND.mid PIANO.mid ORGAN.mid"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "midi"))
from smf import TICKS, note, tempo, write  # noqa: E402


def groove(ev, bars, rng, busy):
    """16th-note drums; `busy` adds ghost notes, toms and open hats."""
    sixteenth = TICKS // 4
    for b in range(bars):
        for s in range(16):
            t = (b * 16 + s) * sixteenth
            if s in (0, 6, 10) or (busy and s == 13 and b % 2):
                note(ev, 9, t, sixteenth, 36, 118)  # kick
            if s in (4, 12):
                note(ev, 9, t, sixteenth, 38, 120)  # snare
            elif busy and s in (3, 7, 9, 15) and rng.random() < 0.6:
                note(ev, 9, t, sixteenth, 38, 45 + rng.randrange(20))  # ghost
            hat = 46 if (busy and s == 14 and b % 2 == 0) else 42
            note(ev, 9, t, sixteenth, hat, (100 if s % 4 == 0 else 70) + rng.randrange(15))
            if busy and b % 4 == 3 and s >= 12:
                note(ev, 9, t, sixteenth, [50, 47, 45, 43][s - 12], 110)  # tom fill
            if s == 0 and b % 4 == 0:
                note(ev, 9, t, 4 * TICKS, 49, 105)  # crash
            if not busy and s in (2, 11):
                note(ev, 9, t, sixteenth, 37, 90)  # rim


def drums():
    rng = random.Random(4)
    ev = [tempo(112)]
    groove(ev, 10, rng, True)
    return ev


def band():
    rng = random.Random(8)
    ev = [tempo(96), (0, bytes([0xC0, 0])), (0, bytes([0xC1, 34])), (0, bytes([0xC2, 28]))]
    groove(ev, 10, rng, False)
    bar = 4 * TICKS
    roots = [45, 41, 48, 43, 45, 38, 41, 43, 45, 40]
    for b, root in enumerate(roots):
        t = b * bar
        for e in range(8):  # picked eighth-note bass
            note(ev, 1, t + e * TICKS // 2, TICKS // 2 - 60, root - 12 + (7 if e == 6 else 0), 105)
        chord = [root + 12, root + 16 if b % 3 else root + 15, root + 19]
        for s in (0, 3, 6, 10, 12):  # staccato piano stabs on 16ths
            for p in chord:
                note(ev, 0, t + s * TICKS // 4, TICKS // 6, p, 95)
        for s in range(0, 16, 2):  # muted guitar
            note(ev, 2, t + s * TICKS // 4, TICKS // 8, chord[(s // 2) % 3] + 12, 80)
    return ev


PROGRESSION = [(48, [0, 4, 7]), (45, [0, 3, 7]), (41, [0, 4, 7]), (43, [0, 4, 7, 10]),
               (48, [0, 4, 7]), (52, [0, 3, 7]), (41, [0, 4, 9]), (43, [0, 5, 7])]


def piano():
    rng = random.Random(12)
    ev = [tempo(84), (0, bytes([0xC0, 0]))]
    bar = 4 * TICKS
    for b, (root, chord) in enumerate(PROGRESSION):
        t = b * bar
        note(ev, 0, t, bar, root - 12, 100)  # held bass
        for e in range(8):  # broken chord in eighths, softer off the beat
            p = root + chord[e % len(chord)] + (12 if e >= 4 else 0)
            note(ev, 0, t + e * TICKS // 2, TICKS // 2, p, 70 if e % 2 else 88)
        for q in range(4):  # melody: struck quarters, some left ringing
            p = root + 24 + rng.choice(chord)
            length = TICKS * (2 if q == 3 else 1)
            note(ev, 0, t + q * TICKS, length, p, 60 + rng.randrange(60))
    return ev


def organ():
    rng = random.Random(16)
    ev = [tempo(72), (0, bytes([0xC0, 16])), (0, bytes([0xC1, 19]))]
    bar = 4 * TICKS
    for b, (root, chord) in enumerate(PROGRESSION):
        t = b * bar
        for p in chord:  # held chord, changed on the bar
            note(ev, 0, t, bar - 10, root + 12 + p, 90)
        note(ev, 1, t, bar - 10, root - 12, 100)  # pedal on the church organ
        for h in range(4):  # legato melody in quarters, the last held
            note(ev, 0, t + h * TICKS, TICKS - 5, root + 24 + rng.choice(chord), 100)
    return ev


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    write(sys.argv[1], drums())
    write(sys.argv[2], band())
    write(sys.argv[3], piano())
    write(sys.argv[4], organ())


if __name__ == "__main__":
    main()
