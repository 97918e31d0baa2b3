// Lyrics in USLT frames: which texts are LRC, the USLT text of a table in
// both forms, USLT bodies, and saves that also write a USLT frame.
#include "sylt.h"
#include "sylt_calls.h"
#include "tag_builder.h"
#include "test_files.h"
#include "track_file.h"
#include "uslt_lyrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace karvel;
using namespace karvel::testing;

namespace {

// Text counts as LRC only when each non-blank line starts, after leading blanks, with a time tag
// or is an id tag, and at least one time tag appears. "[1:02.5]" passes with a one-digit minute
// and one decimal. "[00:01]", "[Chorus]" and a tag after text do not.
TEST(UsltLrcShape, OnlyTextWhoseEveryLineIsTimedOrAnIdTag)
{
    const struct {
        const char* text;
        bool lrc;
    } cases[] = {
        {"[00:01.00]Hello\n[00:02.50]world", true},
        {"[ar:Band]\n[ti:Song]\n[00:01.00]Hello", true},
        {"[00:01.00]Hel<00:01.20>lo <00:01.50>world", true}, // word stamps
        {"  [00:01.00]a\r\n\r\n\t\r\n[00:02.00]b\r\n", true},  // CR LF, blank lines, leading blanks
        {"[00:01.00]", true},                                // a timed empty line
        {"[1:02.5]x", true},
        {"", false},
        {"\n\n", false},
        {"Just words\nthat someone typed", false},
        {"[00:01.00]Hello\nand a line typed by hand", false},
        {"[ar:Band]\n[ti:Song]", false}, // no time at all
        {"[00:01]x", false},             // not a time tag
        {"[Chorus]\n[00:01.00]x", false},
        {"Hello [00:01.00]", false},
    };
    for (const auto& c : cases) {
        // PrintToString shows the CR, LF and tab characters in escaped form in the trace.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(IsLrcShaped(c.text), c.lrc);
    }
}

// The entry layout starts a line with "[time]\n" and stamps words with "<time>". The Lrc form
// keeps one time per line and folds the word stamps into the text; the Plain form drops every
// time. A line with no time of its own takes the time before it, and a text with no time at all
// gets 00:00.00. A time of 01:02.345 rounds to 01:02.35.
TEST(UsltText, LineLevelLrcAndPlainText)
{
    const struct {
        const char* name;
        const char* entryLrc;
        const char* lrc;
        const char* plain;
    } cases[] = {
        {"word stamps folded into their lines",
         "[00:01.00]\nHel<00:01.20>lo<00:01.50> world[00:03.00]\n- yes",
         "[00:01.00]Hello world\n[00:03.00]- yes", "Hello world\n- yes"},
        {"an empty line keeps its time", "[00:01.00]\na[00:02.00]\n[00:03.00]\nb",
         "[00:01.00]a\n[00:02.00]\n[00:03.00]b", "a\n\nb"},
        {"two line feeds: an empty line", "[00:01.00]\na[00:02.00]\n\nb",
         "[00:01.00]a\n[00:02.00]\n[00:02.00]b", "a\n\nb"},
        {"a line without a time takes the time before", "[00:01.00]\na[]\nb<00:04.00>c",
         "[00:01.00]a\n[00:04.00]bc", "a\nbc"},
        {"no time at all", "[]\na<>b", "[00:00.00]ab", "ab"},
        {"the first item starts a line without a line feed", "[00:01.00]a<00:02.00>b",
         "[00:01.00]ab", "ab"},
        {"non-ASCII", "[00:01.00]\nGr\xC3\xBC\xC3\x9F" "e[01:02.345]\n\xE6\x97\xA5",
         "[00:01.00]Gr\xC3\xBC\xC3\x9F" "e\n[01:02.35]\xE6\x97\xA5",
         "Gr\xC3\xBC\xC3\x9F" "e\n\xE6\x97\xA5"},
        {"text without any tag", "abc", "[00:00.00]abc", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string lrc = UsltTextFromEntryLrc(c.entryLrc, UsltForm::Lrc);
        EXPECT_EQ(lrc, c.lrc);
        EXPECT_EQ(UsltTextFromEntryLrc(c.entryLrc, UsltForm::Plain), c.plain);
        // Every Lrc result here must also pass the LRC shape check.
        EXPECT_TRUE(IsLrcShaped(lrc) || std::string(c.lrc).empty());
    }
}

// LRC in USLT reads as an LRC file reads.
TEST(UsltText, RowsOfLrcText)
{
    // The id tag and the blank line give no rows. The word stamp starts a row of its own that
    // keeps its leading space, and CR LF ends a line as LF does.
    EXPECT_EQ(RowsFromLrcText("[ti:Song]\r\n[00:01.00]Hello <00:01.50>world\n\n[00:03.00]Next\n"),
              (std::vector<LyricRow>{{"00:01.00", "Hello"}, {"00:01.50", " world"}, {"00:03.00", "Next"}}));
    EXPECT_TRUE(RowsFromLrcText("").empty());
}

// A body is read as an encoding byte, a three-letter language, a descriptor up to its terminator,
// and the rest as text, all returned in UTF-8. In ISO-8859-1, E9 becomes C3 A9. A descriptor with
// no terminator takes the rest of the body and leaves the text empty.
TEST(UsltBodies, EveryEncodingRead)
{
    const struct {
        const char* name;
        std::string body;
        UsltFrame frame;
    } cases[] = {
        {"ISO-8859-1", B("\x00") + "eng" + "d" + B("\x00") + "caf\xE9", {"eng", "d", "caf\xC3\xA9"}},
        {"ISO-8859-1 with a terminator", B("\x00") + "deu" + B("\x00") + "x" + B("\x00"),
         {"deu", "", "x"}},
        {"UTF-16 with mark", B("\x01") + "eng" + B("\xFF\xFE") + Utf16Le(u"d") + B("\x00\x00") +
                                 B("\xFF\xFE") + Utf16Le(u"\u65E5\n"),
         {"eng", "d", "\xE6\x97\xA5\n"}},
        {"UTF-16BE", B("\x02") + "eng" + B("\x00\x00") + Utf16Be(u"ab"), {"eng", "", "ab"}},
        {"UTF-8", B("\x03") + "eng" + B("\x00") + "\xC3\xBC", {"eng", "", "\xC3\xBC"}},
        {"descriptor never ended", B("\x00") + "eng" + "dd", {"eng", "dd", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UsltFrame frame;
        ASSERT_TRUE(ParseUsltBody(c.body, &frame));
        EXPECT_EQ(frame.language, c.frame.language);
        EXPECT_EQ(frame.descriptor, c.frame.descriptor);
        EXPECT_EQ(frame.text, c.frame.text);
    }
    UsltFrame ignored;
    // Four bytes hold only the encoding and a two-letter language, which is too short for a body.
    EXPECT_FALSE(ParseUsltBody(B("\x00") + "en", &ignored));
}

TEST(UsltBodies, WrittenAsSyltIs)
{
    // All-ASCII text is written with encoding 0. The ü gives encoding 1, with a little-endian byte
    // order mark before the descriptor and before the text.
    EXPECT_EQ(UsltBody({"eng", "", "[00:01.00]a"}), B("\x00") + "eng" + B("\x00") + "[00:01.00]a");
    EXPECT_EQ(UsltBody({"deu", "d", "\xC3\xBC"}),
              B("\x01") + "deu" + B("\xFF\xFE") + Utf16Le(u"d") + B("\x00\x00") + B("\xFF\xFE") +
                  Utf16Le(u"\u00FC"));
}

// ---- Saves that also write a USLT frame ----

const std::vector<LyricRow> kRows = {{"00:01.00", "Hello"}, {"00:01.50", " world"}};
// kRows in line-level LRC: the word row " world" is folded into the line stamped 00:01.00.
const std::string kNewUslt = UsltBodyBytes("[00:01.00]Hello world");

std::string Uslt3(const std::string& language, const std::string& descriptor, const std::string& text)
{
    return Frame(3, "USLT", UsltBodyBytes(text, language, descriptor));
}

// frames is wrapped in a version-3 tag for the source, and expected is wrapped the same way for
// the saved file.
struct UsltSaveCase {
    const char* name;
    std::string frames;   // the source tag's frames (version 3)
    SaveOptions options;
    std::string expected; // the saved tag's frames
};

// Builds the options for a save that also writes a USLT frame in the given form.
SaveOptions Write(UsltForm form, bool replaceHandWritten = false)
{
    SaveOptions options;
    options.uslt = form;
    options.replaceHandWrittenUslt = replaceHandWritten;
    return options;
}

TEST(UsltSave, WritesReplacesOrKeeps)
{
    // The SYLT frame the save writes for kRows: the first word of a line carries the line feed.
    const std::string sylt = Frame(3, "SYLT", SyltBody({{"\nHello", 1000}, {" world", 1500}}, false,
                                                       "Halvorn Karvel Editor"));
    const std::string handWritten = Uslt3("eng", "", "Hello world, typed by hand");
    const std::string german = Uslt3("deu", "", "[00:01.00]Hallo");
    // A hand-written text is one that is not LRC-shaped, and it stays unless
    // replaceHandWrittenUslt is set. A replaced frame is removed, and the new USLT frame follows
    // the new SYLT frame at the end. The deu frame and the frame with descriptor "mine" stay in
    // their places.
    const UsltSaveCase cases[] = {
        {"nothing asked: USLT untouched", handWritten, SaveOptions(), handWritten + sylt},
        {"written after the SYLT frame", "", Write(UsltForm::Lrc),
         sylt + Frame(3, "USLT", kNewUslt)},
        {"plain text", "", Write(UsltForm::Plain),
         sylt + Uslt3("eng", "", "Hello world")},
        {"an LRC USLT of the language is replaced; other languages stay",
         german + Uslt3("eng", "", "[00:09.00]old"), Write(UsltForm::Lrc),
         german + sylt + Frame(3, "USLT", kNewUslt)},
        {"another descriptor stays", Uslt3("eng", "mine", "[00:09.00]old"), Write(UsltForm::Lrc),
         Uslt3("eng", "mine", "[00:09.00]old") + sylt + Frame(3, "USLT", kNewUslt)},
        {"a hand-written USLT stays byte for byte", handWritten, Write(UsltForm::Lrc),
         handWritten + sylt},
        {"unless the option says to replace it", handWritten, Write(UsltForm::Plain, true),
         sylt + Uslt3("eng", "", "Hello world")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string track = dir.File("song.mp3");
        WriteFile(track, Tag(3, 0, c.frames) + FakeAudio());
        const SaveResult saved = SaveRows(track, track, kRows, c.options);
        ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
        // The whole file is compared, so the frame order and the untouched audio are both checked.
        EXPECT_EQ(ReadFile(track), Tag(3, 0, c.expected) + FakeAudio());
    }
}

// The USLT frame takes the language of the SYLT frame it goes with.
TEST(UsltSave, LanguageOfTheSyltFrame)
{
    TempDir dir;
    const std::string track = dir.File("song.mp3");
    // The source SYLT frame's language is fra, which the new USLT frame must take instead of eng.
    WriteFile(track, Tag(4, 0, Frame(4, "SYLT", SyltBody({{"x", 1}}, false, "d", 0, "fra"), true)) +
                         FakeAudio());
    ASSERT_TRUE(SaveRows(track, track, kRows, Write(UsltForm::Lrc)).Saved());
    const TrackLyrics read = ReadTrackLyrics(track, kLrcTableLayout);
    ASSERT_EQ(read.usltFrames.size(), 1u);
    EXPECT_EQ(read.usltFrames[0].language, "fra");
    EXPECT_EQ(read.usltFrames[0].text, "[00:01.00]Hello world");
    // Reading the saved track gives back the rows that were saved.
    EXPECT_EQ(RowsFromTableLrc(read.lrc), kRows);
}

} // namespace
