/*
 * Saves four rows into a fresh track whose tag holds only a title, then reads the track back in
 * the table layout and expects the same rows and the title it had before.
 */
#include "sylt.h"
#include "tag_builder.h"
#include "test_files.h"
#include "track_file.h"

using namespace karvel;
using namespace karvel::testing;

TEST(Smoke, SaveThenLoad)
{
    TempDir dir;
    const std::string track = dir.File("song.mp3");
    WriteFile(track, Tag(3, 0, Frame(3, "TIT2", TextBody("Song"))) + FakeAudio());
    // The rows are in table form: "_lo" marks a continuation and "#- yes" a line start whose text
    // begins with '-'.
    const std::vector<LyricRow> rows = {{"00:12.34", "Hel"}, {"00:12.80", "_lo"},
                                        {"00:13.00", " world"}, {"00:15.00", "#- yes"}};
    const SaveResult saved = SaveRows(track, track, rows);
    ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
    const TrackLyrics loaded = ReadTrackLyrics(track, kLrcTableLayout);
    ASSERT_EQ(loaded.status, LoadStatus::Loaded);
    EXPECT_EQ(RowsFromTableLrc(loaded.lrc), rows);
    EXPECT_EQ(loaded.title.value_or(""), "Song");
}
