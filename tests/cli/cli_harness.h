// karvel-sylt run the way a script runs it: a child process whose standard
// output, standard error and exit status are each checked, on real tracks
// (the test tone with tags built here) in a temporary folder. This is what
// the command tests share: the process runner, the track and LRC builders
// and the Cli fixture.
#pragma once

#include "lyric_rows.h"
#include "sylt.h"
#include "tag_builder.h"
#include "test_files.h"
#include "track_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace karvel::testing {

namespace fs = std::filesystem;

// ---- Running the tool ----

struct ToolRun {
    int status = -1; // exit status; -1 when the tool did not exit by itself
    std::string out;
    std::string err;
};

struct ToolOptions {
    std::string cwd;                    // the tool's working folder; empty: the test's
    std::string stdoutPath;             // a file for standard output instead of a pipe
    rlim_t maxFileSize = RLIM_INFINITY; // RLIMIT_FSIZE of the tool
};

// Runs karvel-sylt with these arguments, standard input from /dev/null, and
// collects what it writes and how it exits.
ToolRun RunTool(const std::vector<std::string>& args, const ToolOptions& options = {});

// ---- Tracks ----

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// Four entries on two lines: a word split in two, a word after a space, and
// a line that starts with "-".
inline const Entries kEntries = {
    {"Hel", 12340}, {"lo", 12800}, {" world", 13000}, {"\n- yes", 15000}};

inline std::string TextFrames()
{
    return Frame(3, "TIT2", TextBody("Song")) +   // title
           Frame(3, "TPE1", TextBody("Singer")) + // artist
           Frame(3, "TALB", TextBody("Album"));   // album
}

// ID3v2.3: title, artist, album, the SYLT frame, padding.
inline std::string LyricsTag(const Entries& entries = kEntries)
{
    return Tag(3, 0, TextFrames() + Frame(3, "SYLT", SyltBody(entries, false, "lyrics")) +
                         std::string(64, '\0'));
}

inline std::string NoSyltTag()
{
    return Tag(3, 0, Frame(3, "TIT2", TextBody("Song")) + std::string(32, '\0'));
}

inline std::string InvalidSyltTag()
{
    return Tag(3, 0,
               Frame(3, "TIT2", TextBody("Song")) +
                   Frame(3, "SYLT",
                         B("\x00") +  // text encoding
                             "eng" +  // language
                             "\x02" + // time stamp format: milliseconds
                             "\x01" + // content type: lyrics
                             "lyrics" /* descriptor, never ended */));
}

// A whole tag whose header claims far more bytes than the file holds.
inline std::string DamagedTag()
{
    const std::string frames =
        Frame(3, "TIT2", TextBody("Song")) + Frame(3, "SYLT", SyltBody(kEntries));
    return "ID3" + B("\x03\x00") + // version 2.3
           B("\x00") +             // flags
           Syncsafe32(100000) +    // tag size, past the end of the file
           frames;
}

inline const std::string& Tone()
{
    static const std::string tone = ReadFile(KARVEL_FIXTURE_DIR "/tone.mp3");
    return tone;
}

inline const std::string kInvalidSyltLine =
    "This track has an invalid SYLT frame, or there is insufficient memory for conversion";

inline std::string DamagedMessage(const std::string& track)
{
    return "The ID3 tag of \"" + track +
           "\" claims more bytes than the file holds, so its audio cannot be copied safely. "
           "The track was not changed.";
}

inline std::vector<LyricRow> StoredRows(const std::string& track)
{
    const TrackLyrics lyrics = ReadTrackLyrics(track, kLrcTableLayout);
    EXPECT_EQ(lyrics.status, LoadStatus::Loaded) << LoadMessage(lyrics.status);
    return RowsFromTableLrc(lyrics.lrc);
}

inline bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The LRC file the import tests read: an ID tag, a word stamp, a CRLF line
// end, a stamp after spaces and a line with no time.
inline const char kLrcText[] = "[ti:Not stored]\n"
                               "[00:01.00]Hello <00:01.50>world\r\n"
                               "  [00:03.20]- second line\n"
                               "no time: not a lyric line\n";

class Cli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Tone().empty()) << "tone.mp3 not found"; }

    // A track in the test's folder: the tag bytes, then the tone's audio.
    std::string Track(const std::string& name, const std::string& tag)
    {
        const std::string path = dir_.File(name);
        WriteFile(path, tag + Tone());
        return path;
    }

    std::string Lrc(const std::string& name, const std::string& text)
    {
        const std::string path = dir_.File(name);
        WriteFile(path, text);
        return path;
    }

    // Every file under the folder, with its bytes, to show that a command
    // changed nothing or only what it should.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
            if (entry.is_regular_file()) {
                files[fs::relative(entry.path(), dir_.path()).string()] =
                    ReadFile(entry.path().string());
            }
        }
        return files;
    }

    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& [name, bytes] : Snapshot()) {
            names.insert(name);
        }
        return names;
    }

    TempDir dir_;
};

} // namespace karvel::testing
