"""Standard MIDI file writing shared by the demo song and the benchmark
material: one track, 480 ticks per quarter note."""
import struct

TICKS = 480  # per quarter note


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def note(events, channel, start, length, pitch, velocity):
    """Appends a note-on and its note-off; the velocity is kept in 1...127."""
    events.append((start, bytes([0x90 | channel, pitch, max(1, min(127, velocity))])))
    events.append((start + length, bytes([0x80 | channel, pitch, 0])))


def tempo(bpm):
    return (0, b"\xff\x51\x03" + struct.pack(">I", 60_000_000 // bpm)[1:])


def write(path, events):
    """events: (tick, bytes) pairs in any order (note-offs before note-ons
    at the same tick)."""
    data = bytearray()
    now = 0
    for tick, msg in sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80)):
        data += var_len(tick - now) + msg
        now = tick
    data += var_len(0) + b"\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS)
    with open(path, "wb") as f:
        f.write(header + b"MTrk" + struct.pack(">I", len(data)) + bytes(data))
