// info: the text blocks and the JSON array it prints for several tracks.
#include "cli_harness.h"
#include "json_reader.h"
#include "sylt_calls.h"
#include "sylt.h"
#include "tag_builder.h"
#include "test_files.h"
#include "text_encoding.h"
#include "track_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace karvel;
using namespace karvel::testing;

namespace {

// Checks that a JSON member exists and matches expected. An empty optional means the member must
// be JSON null, which is how the absent sylt status is checked. Otherwise the member must be a
// string with exactly that text. The ASSERT only ends this helper, so the calling test goes on
// after a missing member.
void ExpectText(const Json* field, const std::optional<std::string>& expected)
{
    ASSERT_NE(field, nullptr);
    if (!expected) {
        EXPECT_EQ(field->kind, Json::Null);
        return;
    }
    EXPECT_EQ(field->kind, Json::String);
    EXPECT_EQ(field->text, *expected);
}

// The same check for numeric members, such as version, flags, type and entry counts.
void ExpectNumber(const Json* field, int expected)
{
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->kind, Json::Number);
    EXPECT_EQ(field->number, expected);
}

// ---- info ----

TEST_F(Cli, InfoTextBlocks)
{
    // a has lyrics, missing is never created so opening it fails, b is written without any tag
    // bytes, and c has an unusable SYLT frame.
    const std::string a = Track("a.mp3", LyricsTag());
    const std::string missing = dir_.File("missing.mp3");
    const std::string b = Track("b.mp3", "");
    const std::string c = Track("c.mp3", InvalidSyltTag());

    // The missing track sits between good ones, so the run must report it and carry on; any failed
    // track makes the exit status 1.
    const ToolRun run = RunTool({"info", a, missing, b, c});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, missing + ": Failure opening the file\n");
    // The blocks are separated by a blank line, and the missing track gets none. A track without a
    // tag prints no flags or sylt lines. An invalid SYLT gives "entries: none" with the reason,
    // and its sylt line ends in "invalid" instead of a count.
    EXPECT_EQ(run.out, a + "\n"
                           "  tag:     ID3v2.3\n"
                           "  flags:   0x00\n"
                           "  title:   Song\n"
                           "  artist:  Singer\n"
                           "  album:   Album\n"
                           "  entries: 4\n"
                           "  sylt:    eng, type 1 (lyrics), \"lyrics\", 4 entries\n"
                           "\n" +
                           b + "\n"
                               "  tag:     none\n"
                               "  title:   \n"
                               "  artist:  \n"
                               "  album:   \n"
                               "  entries: none (This track has no ID3 tag)\n"
                               "\n" +
                           c + "\n"
                               "  tag:     ID3v2.3\n"
                               "  flags:   0x00\n"
                               "  title:   Song\n"
                               "  artist:  \n"
                               "  album:   \n"
                               "  entries: none (" +
                           kInvalidSyltLine + ")\n"
                                              "  sylt:    eng, type 1 (lyrics), \"lyrics\", invalid\n");
}

// Every SYLT frame is listed, the one the editor shows first.
TEST_F(Cli, InfoListsEverySyltFrame)
{
    // Three SYLT frames. The last is built byte by byte: encoding 1, language "fra", timestamp
    // format 2, content type 6, then a little-endian BOM, the UTF-16 descriptor and its two-byte
    // terminator, with no entries after it.
    const std::string track = Track(
        "two.mp3",
        Tag(3, 0,
            Frame(3, "SYLT", SyltBody(kEntries, false, "Words")) +
                Frame(3, "SYLT", SyltBody({{"a", 1}}, false, "Lautschrift", 0, "deu", 2)) +
                Frame(3, "SYLT", B("\x01") + "fra" + B("\x02\x06") + B("\xFF\xFE") +
                                      Utf16Le(u"caf\u00E9") + B("\x00\x00"))));
    const ToolRun run = RunTool({"info", track});
    EXPECT_EQ(run.status, 0);
    // find instead of equality, so only the entries line and the three sylt lines in frame order
    // are pinned. The count on the entries line comes from the first frame, and the UTF-16
    // descriptor is printed as UTF-8.
    EXPECT_NE(run.out.find("  entries: 4\n"
                           "  sylt:    eng, type 1 (lyrics), \"Words\", 4 entries\n"
                           "  sylt:    deu, type 2 (text transcription), \"Lautschrift\", 1 entries\n"
                           "  sylt:    fra, type 6 (trivia), \"caf\xC3\xA9\", 0 entries\n"),
              std::string::npos)
        << run.out;

    const ToolRun json = RunTool({"info", "--json", track});
    const std::optional<Json> doc = JsonReader(json.out).Document();
    ASSERT_TRUE(doc) << "not JSON:\n" << json.out;
    // Item 0 is the object for the single track; each SYLT frame becomes one element of its
    // sylt_frames array.
    const Json* frames = doc->items.at(0).Member("sylt_frames");
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->items.size(), 3u);
    const Json& second = frames->items[1];
    ExpectText(second.Member("language"), "deu");
    ExpectNumber(second.Member("type"), 2);
    ExpectText(second.Member("descriptor"), "Lautschrift");
    EXPECT_TRUE(second.Member("valid")->boolean);
    ExpectNumber(second.Member("entries"), 1);
}

// A file name that is not UTF-8 still gives valid JSON: its bytes are read
// as ISO-8859-1.
TEST_F(Cli, InfoJsonNonUtf8FileName)
{
    // The name holds the lone byte E9, which is not UTF-8. The expected "file" value maps that
    // byte to U+00E9, written as C3 A9.
    const std::string track = Track("caf\xE9.mp3", LyricsTag());
    const ToolRun run = RunTool({"info", "--json", track});
    EXPECT_EQ(run.status, 0);
    // Checked on the raw output before parsing, so one stray byte anywhere fails the test.
    EXPECT_TRUE(text::IsValidUtf8(run.out)) << run.out;
    const std::optional<Json> doc = JsonReader(run.out).Document();
    ASSERT_TRUE(doc) << "not JSON:\n" << run.out;
    ExpectText(doc->items.at(0).Member("file"), dir_.File("caf\xC3\xA9.mp3"));
}

// One row of the parametrized JSON test. name becomes the test's suffix, and version and flags are
// compared only when hasTag is set. sylt and entries are the expected "sylt" status and "entries"
// count.
struct InfoCase {
    const char* name;
    std::string tag;
    bool hasTag;
    int version;
    int flags;
    std::optional<std::string> sylt; // "valid", "invalid" or null
    int entries;
};

// Builds n entries 250 ms apart starting at 1000 ms. Every third one, i = 0, 3, 6 and so on,
// begins with a newline and the rest with a space. For n = 300 the last is " w299" at 1000 + 250 *
// 299 = 75750.
Entries ManyEntries(int n)
{
    Entries entries;
    for (int i = 0; i < n; ++i) {
        entries.emplace_back((i % 3 == 0 ? "\nw" : " w") + std::to_string(i), 1000 + 250 * i);
    }
    return entries;
}

// The title holds what JSON must escape.
const std::string kAwkwardTitle = "Say \"hi\" \\ to\tthe \x01 world \xE9";

// NoTag's version 0 is never checked because hasTag is false. AwkwardTitle has a title frame but
// no SYLT, so its status is null and it has no frames.
const InfoCase kInfoCases[] = {
    {"V23", LyricsTag(), true, 3, 0, "valid", 4},
    {"ManyEntries", LyricsTag(ManyEntries(300)), true, 3, 0, "valid", 300},
    {"V24", Tag(4, 0, Frame(4, "SYLT", SyltBody(kEntries), true)), true, 4, 0, "valid", 4},
    {"NoTag", "", false, 0, 0, std::nullopt, 0},
    {"NoSylt", NoSyltTag(), true, 3, 0, std::nullopt, 0},
    {"InvalidSylt", InvalidSyltTag(), true, 3, 0, "invalid", 0},
    {"AwkwardTitle", Tag(3, 0, Frame(3, "TIT2", TextBody(kAwkwardTitle))), true, 3, 0,
     std::nullopt, 0},
};

class InfoJson : public Cli, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoJson, OneObjectPerTrack)
{
    const InfoCase& c = GetParam();
    const std::string track = Track("song.mp3", c.tag);
    // The library's own reading of the tag supplies the expected title, artist and album. The JSON
    // texts must therefore equal what the library decodes, including the escaped characters of
    // kAwkwardTitle.
    const TrackLyrics lyrics = ReadTrackLyrics(track, kLrcTableLayout);

    const ToolRun run = RunTool({"info", "--json", track});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::optional<Json> doc = JsonReader(run.out).Document();
    ASSERT_TRUE(doc) << "not JSON:\n" << run.out;
    ASSERT_EQ(doc->kind, Json::Array);
    ASSERT_EQ(doc->items.size(), 1u);
    const Json& o = doc->items[0];
    ASSERT_EQ(o.kind, Json::Object);

    // Keys are gathered in member order, so the comparison pins both the set of keys and their
    // order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : o.members) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "tag", "version", "flags", "title", "artist",
                                              "album", "sylt", "entries", "sylt_frames"}));
    ExpectText(o.Member("file"), track);
    ASSERT_NE(o.Member("tag"), nullptr);
    EXPECT_EQ(o.Member("tag")->kind, Json::Bool);
    EXPECT_EQ(o.Member("tag")->boolean, c.hasTag);
    if (c.hasTag) {
        ExpectNumber(o.Member("version"), c.version);
        ExpectNumber(o.Member("flags"), c.flags);
    }
    ExpectText(o.Member("title"), lyrics.title);
    ExpectText(o.Member("artist"), lyrics.artist);
    ExpectText(o.Member("album"), lyrics.album);
    ExpectText(o.Member("sylt"), c.sylt);
    ExpectNumber(o.Member("entries"), c.entries);
    ASSERT_NE(o.Member("sylt_frames"), nullptr);
    // Exactly one frame when any status is expected; the invalid case still lists its frame.
    EXPECT_EQ(o.Member("sylt_frames")->items.size(), c.sylt ? 1u : 0u);
}

// Each case runs as Tracks/InfoJson.OneObjectPerTrack/<name>.
INSTANTIATE_TEST_SUITE_P(Tracks, InfoJson, ::testing::ValuesIn(kInfoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, InfoJsonSeveralTracks)
{
    const std::string a = Track("a.mp3", LyricsTag());
    const std::string missing = dir_.File("missing.mp3");
    const std::string b = Track("b.mp3", NoSyltTag());

    const ToolRun run = RunTool({"info", "--json", a, missing, b});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, missing + ": Failure opening the file\n");
    const std::optional<Json> doc = JsonReader(run.out).Document();
    ASSERT_TRUE(doc) << "not JSON:\n" << run.out;
    // Only a and b produce objects, in argument order; the failure appears only on standard error.
    ASSERT_EQ(doc->items.size(), 2u) << "the missing track has no object";
    ExpectText(doc->items[0].Member("file"), a);
    ExpectText(doc->items[1].Member("file"), b);

    // Even when every track fails, standard output is still a JSON document, an empty array, with
    // status 1.
    const ToolRun none = RunTool({"info", "--json", missing});
    EXPECT_EQ(none.status, 1);
    const std::optional<Json> empty = JsonReader(none.out).Document();
    ASSERT_TRUE(empty) << "not JSON:\n" << none.out;
    EXPECT_EQ(empty->kind, Json::Array);
    EXPECT_TRUE(empty->items.empty());
}

} // namespace
