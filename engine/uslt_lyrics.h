// Lyrics in the plain-lyrics frame USLT (ID3v2.4 frames, 4.8), the other way
// players read timed lyrics: LRC text stored there. The conversions both
// ways between a USLT text and the lyrics table, toolkit-free, for the
// editor window and the command-line tool alike.
#pragma once

#include "lyric_rows.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace karvel {

namespace id3 {
struct TagImage;
}

// One USLT frame, texts in UTF-8.
struct UsltFrame {
    std::string language = "eng";
    std::string descriptor;
    std::string text;
};

// The frame of a USLT body (encoding, language, descriptor, text). False
// when the body is too short to hold one.
bool ParseUsltBody(std::string_view body, UsltFrame* frame);

// Every USLT frame of the tag at the start of the file, in tag order; empty
// when there is none or the tag cannot be read.
std::vector<UsltFrame> ReadUsltFrames(FILE* fp);

// The same, of a tag already loaded.
std::vector<UsltFrame> UsltFramesOf(const id3::TagImage& tag);

// A USLT body: ISO-8859-1 when descriptor and text are ASCII, else UTF-16
// with a byte-order mark, as SYLT frames are written.
std::string UsltBody(const UsltFrame& frame);

// True when the text is LRC: every line that is not blank starts with a time
// tag "[mm:ss.xx]" (word stamps may follow) or is an ID tag such as
// "[ar:Artist]", and at least one line has a time. Text a person wrote by
// hand is not, so it is never taken for timed lyrics nor replaced as such.
bool IsLrcShaped(std::string_view text);

// The first frame whose text is LRC, or null.
const UsltFrame* FirstLrcUslt(const std::vector<UsltFrame>& frames);

// The table rows of LRC text, read as an LRC file is read.
std::vector<LyricRow> RowsFromLrcText(const std::string& text);

// What a save writes into USLT.
enum class UsltForm {
    Lrc,   // one "[mm:ss.xx]" line per lyric line, word stamps folded into it
    Plain, // the lyric lines without times
};

// The USLT text of entry-layout LrcText: one line per lyric line, joined by
// line feeds. In LRC form a line takes the time of its first timed item, or
// of the line before when it has none.
std::string UsltTextFromEntryLrc(const std::string& entryLrc, UsltForm form);

} // namespace karvel
