#!/usr/bin/env python3
"""Writes the demo song as a standard MIDI file: 8 bars at 100 bpm of piano
chords, bass, a melody and drums, for fluidsynth to render."""
import struct
import sys

TICKS = 480  # per quarter note
BPM = 100


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def track(events):
    """events: (tick, bytes) pairs in any order; returns an MTrk chunk."""
    data = bytearray()
    now = 0
    for tick, msg in sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80)):
        data += var_len(tick - now) + msg
        now = tick
    data += var_len(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def note(events, channel, start, length, pitch, velocity):
    events.append((start, bytes([0x90 | channel, pitch, velocity])))
    events.append((start + length, bytes([0x80 | channel, pitch, 0])))


def song():
    bar = 4 * TICKS
    chords = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)] * 2  # Am F C G
    melody = [69, 72, 76, 74, 72, 69, 67, 69, 65, 69, 72, 69, 67, 64, 67, 71]
    ev = [(0, b"\xff\x51\x03" + struct.pack(">I", 60_000_000 // BPM)[1:])]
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
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS)
    with open(sys.argv[1], "wb") as f:
        f.write(header + track(song()))


if __name__ == "__main__":
    main()
