#!/usr/bin/python3
"""The mutagen side of the peer tests.

  mutagen_sylt.py read FILE
      Prints what mutagen reads from the ID3v2 tag of FILE, one fact per line,
      fields separated by tabs (the same lines as taglib_sylt_dump):
        version <TAB> major version of the tag
        title | artist | album <TAB> text          (only when not empty)
        sylt <TAB> encoding <TAB> language <TAB> time stamp format <TAB> content type <TAB> descriptor
        entry <TAB> time <TAB> text                (the synchronised texts of the SYLT frame above)
        frame <TAB> key <TAB> repr of the frame    (all other frames, in key order)
      Texts are UTF-8 with backslash, tab, CR and LF written as \\\\, \\t, \\r and \\n.

  mutagen_sylt.py write FILE VERSION ENCODING LYRICS
      Writes a new ID3v2 tag (VERSION 3 or 4) in front of the audio of FILE
      (an MP3 without a tag), holding a title and one SYLT frame (language
      "eng", time stamps in milliseconds, content type lyrics) whose texts
      are the named LYRICS set (ascii, latin1 or unicode) under text
      encoding ENCODING (0 to 3). Prints the sylt, entry and title lines of
      what it asked mutagen to write, in the read format.

  mutagen_sylt.py write-uslt FILE VERSION ENCODING TEXT
      The same with a USLT frame (language "eng", no descriptor) holding TEXT
      (backslash escapes as above) instead of the SYLT frame.

  The read lines also hold, for each USLT frame:
        uslt <TAB> language <TAB> descriptor <TAB> text

Run it with the Debian interpreter (/usr/bin/python3), which has python3-mutagen.
"""

import sys

from mutagen.id3 import ID3, SYLT, TIT2, USLT

NO_TIME = 0x7FFFFFFF

# Each set: the title, then (text, time in ms) pairs. A text that starts a
# lyric line begins with LF, as the ID3v2 standard's SYLT example does.
LYRICS = {
    "ascii": (
        "Peer Song",
        [
            ("\nHello", 1000),
            (" world", 1500),
            ("!", 1750),
            ("", 1900),
            ("\nno time", NO_TIME),
            ("\n- dash", 3000),
        ],
    ),
    # Only characters that ISO-8859-1 has, so encoding 0 can carry them.
    "latin1": (
        "Lied f\u00fcr dich",
        [
            ("\nGr\u00fc\u00dfe", 1000),
            (" an alle", 1500),
            ("\n\u00c7a va, se\u00f1or?", 2000),
            ("\u00b1\u00bd", 2500),
        ],
    ),
    "unicode": (
        "\u65e5\u672c\u306e\u6b4c \U0001F3B5",
        [
            ("\nGr\u00fc\u00dfe", 1000),
            (" an alle", 1500),
            ("\n\u65e5\u672c\u8a9e", 2000),
            ("\u306e\u6b4c", 2500),
            ("", 2750),
            ("\n\U0001F3B5 la", 3000),
            ("\nohne Zeit", NO_TIME),
        ],
    ),
}


def escaped(text):
    return (
        text.replace("\\", "\\\\")
        .replace("\t", "\\t")
        .replace("\r", "\\r")
        .replace("\n", "\\n")
    )


def sylt_lines(encoding, lang, fmt, kind, desc, entries):
    lines = ["sylt\t%d\t%s\t%d\t%d\t%s" % (encoding, lang, fmt, kind, escaped(desc))]
    for text, time in entries:
        lines.append("entry\t%d\t%s" % (time, escaped(text)))
    return lines


def read(path):
    tags = ID3(path)
    lines = ["version\t%d" % tags.version[1]]
    for name, frame_id in (("title", "TIT2"), ("artist", "TPE1"), ("album", "TALB")):
        frame = tags.get(frame_id)
        if frame is not None and str(frame):
            lines.append("%s\t%s" % (name, escaped(str(frame))))
    for frame in tags.getall("SYLT"):
        lines += sylt_lines(int(frame.encoding), frame.lang, frame.format, frame.type,
                            frame.desc, frame.text)
    for frame in tags.getall("USLT"):
        lines.append("uslt\t%s\t%s\t%s" % (frame.lang, escaped(frame.desc), escaped(frame.text)))
    for key in sorted(tags.keys()):
        if not key.startswith("SYLT"):
            lines.append("frame\t%s\t%s" % (escaped(key), escaped(repr(tags[key]))))
    return lines


def write(path, version, encoding, lyrics):
    title, entries = LYRICS[lyrics]
    tags = ID3()
    tags.add(TIT2(encoding=encoding, text=[title]))
    tags.add(SYLT(encoding=encoding, lang="eng", format=2, type=1, desc="", text=entries))
    tags.save(path, v2_version=version)
    return ["title\t%s" % escaped(title)] + sylt_lines(encoding, "eng", 2, 1, "", entries)


def unescaped(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "r": "\r", "t": "\t"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def write_uslt(path, version, encoding, text):
    tags = ID3()
    tags.add(TIT2(encoding=encoding, text=["Peer title"]))
    tags.add(USLT(encoding=encoding, lang="eng", desc="", text=text))
    tags.save(path, v2_version=version)
    return ["uslt\teng\t\t%s" % escaped(text)]


def main(argv):
    if len(argv) == 3 and argv[1] == "read":
        lines = read(argv[2])
    elif len(argv) == 6 and argv[1] == "write" and argv[5] in LYRICS:
        version, encoding = int(argv[3]), int(argv[4])
        if version not in (3, 4) or encoding not in (0, 1, 2, 3):
            sys.exit("VERSION must be 3 or 4 and ENCODING 0 to 3")
        lines = write(argv[2], version, encoding, argv[5])
    elif len(argv) == 6 and argv[1] == "write-uslt":
        lines = write_uslt(argv[2], int(argv[3]), int(argv[4]), unescaped(argv[5]))
    else:
        sys.exit(__doc__)
    # UTF-8 whatever the locale says.
    sys.stdout.buffer.write("".join(line + "\n" for line in lines).encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv)
