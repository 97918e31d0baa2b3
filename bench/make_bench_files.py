#!/usr/bin/env python3
"""Generates the inputs of scripts/bench.sh.

  make_bench_files.py track OUT.mp3 MEGABYTES [--sylt N]
      An ID3v2.3 tag (a title frame, optionally a SYLT frame of N entries,
      then padding) followed by real MPEG audio: the one-second tone of the
      test fixtures repeated until the track holds MEGABYTES of audio.
  make_bench_files.py lrc OUT.lrc ENTRIES
      An LRC file of ENTRIES lyric items: lines of five words, the first
      word under a line stamp and the other four under word stamps.
"""
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TONE = ROOT / "tests" / "fixtures" / "tone.mp3"

WORDS_PER_LINE = 5
STEP_MS = 250  # time between two items
PADDING = 256  # bytes of tag padding after the frames


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def frame(frame_id, body):
    # ID3v2.3 frame header: id, plain 32-bit size, two flag bytes.
    return frame_id + struct.pack(">I", len(body)) + b"\0\0" + body


def word(i):
    return "word%d" % i


def stamp(ms):
    h = ms // 10
    return "%02d:%02d.%02d" % (h // 6000, (h // 100) % 60, h % 100)


def sylt_body(entries):
    # Encoding 0, language, stamps in milliseconds, content type lyrics, an
    # empty descriptor; then each text with its terminator and stamp. A
    # lyric line starts with a line feed, a continued word with a space.
    body = bytearray(b"\x00eng\x02\x01\x00")
    for i in range(entries):
        text = ("\n" if i % WORDS_PER_LINE == 0 else " ") + word(i)
        body += text.encode("ascii") + b"\0" + struct.pack(">I", i * STEP_MS)
    return bytes(body)


def make_track(out, megabytes, sylt_entries):
    frames = frame(b"TIT2", b"\x00Benchmark track")
    if sylt_entries:
        frames += frame(b"SYLT", sylt_body(sylt_entries))
    tag = b"ID3\x03\x00\x00" + syncsafe(len(frames) + PADDING) + frames + bytes(PADDING)
    tone = TONE.read_bytes()
    copies = max(1, -(-megabytes * 1024 * 1024 // len(tone)))
    with open(out, "wb") as f:
        f.write(tag)
        f.write(tone * copies)


def make_lrc(out, entries):
    lines = ["[ti:Benchmark track]", "[ar:Karvel bench]"]
    line = ""
    for i in range(entries):
        ms = i * STEP_MS
        if i % WORDS_PER_LINE == 0:
            if line:
                lines.append(line)
            line = "[%s]%s" % (stamp(ms), word(i))
        else:
            line += " <%s>%s" % (stamp(ms), word(i))
    if line:
        lines.append(line)
    Path(out).write_text("\n".join(lines) + "\n", encoding="ascii")


def main(argv):
    if len(argv) >= 4 and argv[1] == "track":
        sylt = int(argv[5]) if len(argv) == 6 and argv[4] == "--sylt" else 0
        make_track(argv[2], int(argv[3]), sylt)
    elif len(argv) == 4 and argv[1] == "lrc":
        make_lrc(argv[2], int(argv[3]))
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
