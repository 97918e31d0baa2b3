#!/usr/bin/env python3
"""Writes SECONDS of a 440 Hz tone as a mono 16-bit WAV file: the source of
the playback tests' MP3 track (lame encodes it at build time)."""
import math
import struct
import sys
import wave

seconds, path = float(sys.argv[1]), sys.argv[2]
rate = 22050
frames = bytearray()
for i in range(int(seconds * rate)):
    frames += struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * i / rate)))
with wave.open(path, "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(rate)
    out.writeframes(bytes(frames))
