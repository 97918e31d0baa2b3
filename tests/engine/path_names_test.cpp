// File names derived from a track and the dialog patterns that list them.
#include "path_names.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <algorithm>

#include <string>
#include <vector>

namespace karvel {
namespace {

TEST(AnyCasePatterns, ListEveryCaseOfTheExtensionLowerCaseFirst)
{
    EXPECT_EQ(AnyCasePatterns("mp3"), "*.mp3;*.mP3;*.Mp3;*.MP3");
    EXPECT_EQ(AnyCasePatterns("lrc"), "*.lrc;*.lrC;*.lRc;*.lRC;*.Lrc;*.LrC;*.LRc;*.LRC");
    EXPECT_EQ(AnyCasePatterns("7z"), "*.7z;*.7Z");
}

// Dialog patterns match as shell globs do, letter case included: the
// patterns must let every spelling of the extension through, and nothing
// else.
TEST(AnyCasePatterns, MatchTrackNamesInAnyCaseAndNoOtherExtension)
{
    std::vector<std::string> patterns;
    const std::string joined = AnyCasePatterns("mp3");
    for (size_t start = 0; start <= joined.size();) {
        const size_t end = std::min(joined.find(';', start), joined.size());
        patterns.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    const auto listed = [&](const char* name) {
        for (const std::string& p : patterns) {
            if (::fnmatch(p.c_str(), name, 0) == 0) {
                return true;
            }
        }
        return false;
    };
    struct Case {
        const char* name;
        bool listed;
    };
    const Case cases[] = {
        {"song.mp3", true}, {"UPPER.MP3", true}, {"Mixed.Mp3", true}, {"odd.mP3", true},
        {"song.mp4", false}, {"song.mp3.lrc", false}, {"mp3", false}, {"song.MP", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listed(c.name), c.listed) << c.name;
    }
}

TEST(ReplaceExtension, ReplacesTheFileNamesExtensionOnly)
{
    struct Case {
        const char* path;
        const char* result;
    };
    const Case cases[] = {
        {"/music/song.mp3", "/music/song.lrc"},
        {"/music/SONG.MP3", "/music/SONG.lrc"},
        {"/music/song", "/music/song.lrc"},
        {"/music.d/song", "/music.d/song.lrc"}, // a dot in a folder name is no extension
        {"/music/.hidden", "/music/.hidden.lrc"},
        {"song.tar.mp3", "song.tar.lrc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplaceExtension(c.path, "lrc"), c.result) << c.path;
    }
}

} // namespace
} // namespace karvel
