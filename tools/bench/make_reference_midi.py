#!/usr/bin/env python3
"""Writes the drums or band of the stretcher's attack material as it would be
played at another speed (the tempo scaled, every note where the new tempo puts
it) or with its pitched parts transposed (the drums left as they are): what a
perfect stretch or pitch shift could be compared with.
Usage: make_reference_midi.py drums|band SPEED SEMITONES OUT.mid
  SPEED: 1.5 plays 50 % faster; SEMITONES: applied to every channel but drums."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "midi"))
import make_stretch_midi  # noqa: E402
from smf import tempo, write  # noqa: E402

PIECES = {"drums": (make_stretch_midi.drums, 112), "band": (make_stretch_midi.band, 96)}


def main():
    try:
        name, speed, semitones, out = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
        make, bpm = PIECES[name]
        if not 0.1 <= speed <= 10.0 or abs(semitones) > 24:
            raise ValueError
    except (IndexError, ValueError, KeyError):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    events = []
    for tick, msg in make():
        if msg[:2] == b"\xff\x51":
            tick, msg = tempo(int(round(bpm * speed)))
        elif len(msg) == 3 and msg[0] & 0xE0 == 0x80 and msg[0] & 0x0F != 9:
            msg = bytes([msg[0], max(0, min(127, msg[1] + semitones)), msg[2]])
        events.append((tick, msg))
    write(out, events)


if __name__ == "__main__":
    main()
