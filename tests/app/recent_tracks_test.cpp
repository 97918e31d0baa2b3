// The recent-tracks list: its order, its limit, what it refuses to keep,
// and that every path it keeps comes back unchanged through the settings
// file.
#include "recent_tracks.h"

#include "profile.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

using karvel::app::CanKeepRecentPath;
using karvel::app::RecentTrackKey;
using karvel::app::RecentTracks;
using Paths = std::vector<std::string>;

namespace {

// The paths are added in order, so the last one given ends up first in the list.
RecentTracks Added(const Paths& opened)
{
    RecentTracks tracks;
    for (const std::string& path : opened) {
        tracks.Add(path);
    }
    return tracks;
}

// Both ends are included: Numbered(1, 9) gives nine paths, /music/1.mp3 to /music/9.mp3.
Paths Numbered(int from, int to)
{
    Paths paths;
    for (int i = from; i <= to; ++i) {
        paths.push_back("/music/" + std::to_string(i) + ".mp3");
    }
    return paths;
}

TEST(RecentTracks, NewestFirstWithoutRepeatsAndAtMostEight)
{
    EXPECT_EQ(Added({"/a.mp3", "/b.mp3"}).Paths(), (Paths{"/b.mp3", "/a.mp3"}));
    EXPECT_EQ(Added({"/a.mp3", "/b.mp3", "/a.mp3"}).Paths(), (Paths{"/a.mp3", "/b.mp3"}))
        << "opening a listed track again moves it up";
    // After 1..9 the list is 9, 8, …, 2. That is exactly the list from adding 2..9, because adding
    // 9 drops 1.
    EXPECT_EQ(Added(Numbered(1, 9)).Paths(), Added(Numbered(2, 9)).Paths())
        << "the ninth pushes the oldest out";
    EXPECT_EQ(Added(Numbered(1, 9)).Paths().size(), RecentTracks::kLimit);
    // The relative path and the path with a line break are rejected, and neither one displaces
    // "/a.mp3".
    EXPECT_EQ(Added({"/a.mp3", "relative.mp3", "/b\n.mp3"}).Paths(), (Paths{"/a.mp3"}))
        << "paths that cannot be kept are ignored, the list stays as it was";
}

TEST(RecentTracks, RemoveTakesOutOnlyThatPath)
{
    RecentTracks tracks = Added({"/a.mp3", "/b.mp3", "/c.mp3"});
    tracks.Remove("/b.mp3");
    EXPECT_EQ(tracks.Paths(), (Paths{"/c.mp3", "/a.mp3"}));
    // Removing a path that is not listed leaves the order untouched.
    tracks.Remove("/not/listed.mp3");
    EXPECT_EQ(tracks.Paths(), (Paths{"/c.mp3", "/a.mp3"}));
}

TEST(RecentTracks, FromStoredKeepsKeyOrderAndPassesOverWhatCannotBeKept)
{
    // FromStored keeps the stored order rather than reversing it. It drops the empty value, the
    // second "/a.mp3" and the relative path. With ten stored paths, only the first eight are kept.
    const Paths stored = {"/a.mp3", "", "/b.mp3", "/a.mp3", "not/absolute.mp3", "/c.mp3"};
    EXPECT_EQ(RecentTracks::FromStored(stored).Paths(), (Paths{"/a.mp3", "/b.mp3", "/c.mp3"}));
    EXPECT_EQ(RecentTracks::FromStored(Numbered(1, 10)).Paths(), Numbered(1, 8));
}

TEST(RecentTracks, KeysAreTrack1ToTrack8)
{
    // The index starts at 0, but the key number starts at 1.
    EXPECT_EQ(RecentTrackKey(0), "track1");
    EXPECT_EQ(RecentTrackKey(7), "track8");
}

// ---------------------------------------------------------------------------
// CanKeepRecentPath against the settings file itself: a path it accepts is
// written and read back byte for byte. It refuses the ones the file would
// change (the length limit is exact), relative paths, and control
// characters, which could carry settings lines of their own.

struct PathCase {
    const char* name;
    std::string path;
    bool keepable;
    // A case can survive the file and still be refused; relative paths, CR and tab are such cases.
    bool survivesFile; // written and read back unchanged
};

// The longest value a "trackN=" line holds unquoted.
constexpr size_t kLongestPlain = 509 - 7;

// With kLongestPlain = 502, "longest plain" is 1 + 501 = 502 bytes, and "one byte too long" is
// 503. "longest quoted" is 1 + 498 + 1 = 500 bytes, which is 502 once its two quotes are added.
// "quoted form too long" is 501 bytes, which is 503 quoted.
const PathCase kPathCases[] = {
    {"plain", "/home/ana/Music/Song.mp3", true, true},
    {"blanks inside", "/home/ana/My Music/A Song.mp3", true, true},
    {"trailing blank, written quoted", "/music/odd name .mp3", true, true},
    {"semicolon, written quoted", "/music/Verse; Chorus.mp3", true, true},
    {"hash, written quoted", "/music/#1 Hit.mp3", true, true},
    {"double quotes, escaped", "/music/The \"Best\".mp3", true, true},
    {"two quotes in a row", "/music/a\"\"b.mp3", true, true},
    {"backslash before a quote", "/music/a\\\"b;.mp3", true, true},
    {"backslash at the end", "/music/a#b\\", true, true},
    {"equals and colon", "/music/a=b:c.mp3", true, true},
    {"UTF-8", "/music/Björk – Jóga.mp3", true, true},
    {"longest plain", "/" + std::string(kLongestPlain - 1, 'x'), true, true},
    {"longest quoted", "/" + std::string(kLongestPlain - 4, 'x') + "#", true, true},
    {"one byte too long", "/" + std::string(kLongestPlain, 'x'), false, false},
    {"quoted form too long", "/" + std::string(kLongestPlain - 3, 'x') + "#", false, false},
    {"relative", "music/Song.mp3", false, true},
    {"leading blank", " /music/Song.mp3", false, false},
    {"empty", "", false, false},
    {"line break", "/music/a\n[Timing]\nleadin=0\n.mp3", false, false},
    {"carriage return", "/music/a\r.mp3", false, true},
    {"tab", "/music/a\t.mp3", false, true},
};

class RecentPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(RecentPathTest, IsKeptOnlyWhereTheSettingsFileGivesItBackUnchanged)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(CanKeepRecentPath(c.path), c.keepable);
    if (c.path.empty()) {
        return;
    }
    karvel::testing::TempDir dir;
    const std::string ini = dir.File("karveleditor.ini");
    // Each path is written once into an empty file and once into a file that already has track8
    // and a following section. This checks that replacing the value works in place.
    for (const char* before : {"", "[Recent]\ntrack8=/old.mp3\n[Timing]\nstep=3000\n"}) {
        karvel::testing::WriteFile(ini, before);
        ASSERT_EQ(profile_PutString("Recent", "track8", c.path.c_str(), ini.c_str()), 1);
        // The buffer of 512 bytes is larger than the longest value a track line can hold, so the
        // too-long cases can show what the file gives back.
        char value[512];
        ASSERT_EQ(profile_GetString("Recent", "track8", "", value, sizeof value, ini.c_str()), 1);
        EXPECT_EQ(value == c.path, c.survivesFile) << "file:\n" << karvel::testing::ReadFile(ini);
        if (c.keepable) {
            // With the empty starting file there is no Timing section, and the test expects 0
            // there.
            EXPECT_EQ(profile_GetLong("Timing", "step", ini.c_str()), *before ? 3000 : 0)
                << "the rest of the file stays as it was";
        }
    }
}

// Each case name becomes a test name by replacing every character that is not a letter or digit
// with '_'. For example, "UTF-8" becomes "UTF_8". The cast to unsigned char keeps the UTF-8 bytes
// of other names from reaching isalnum as negative values.
INSTANTIATE_TEST_SUITE_P(Paths, RecentPathTest, ::testing::ValuesIn(kPathCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

} // namespace
