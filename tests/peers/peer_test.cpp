// Interop with the real tag readers. What the engine saves, mutagen and
// TagLib must read with the same texts and times; what mutagen writes, the
// engine must read the same; and a save keeps the audio and the other frames
// byte for byte. The readers run as child processes (mutagen_sylt.py and
// taglib_sylt_dump), which print what they read one fact per line.
#include "peer_programs.h"
#include "sylt.h"
#include "tag_builder.h"
#include "test_files.h"
#include "track_file.h"
#include "uslt_lyrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <tuple>
#include <utility>
#include <vector>

namespace karvel {
namespace {

using testing::Be32;
using testing::Frame;
using testing::Frame24;
using testing::ReadFile;
using testing::Run;
using testing::ShellQuoted;
using testing::SyltBody;
using testing::Syncsafe32;
using testing::Tag;
using testing::TagSizeOf;
using testing::TempDir;
using testing::TextBody;
using testing::Unsynchronise;
using testing::UsltBodyBytes;
using testing::WriteFile;

constexpr uint32_t kNoTime = 0x7FFFFFFF;
constexpr char kDescriptor[] = "Halvorn Karvel Editor";

const std::string& ToneMp3() {
    static const std::string bytes = ReadFile(KARVEL_FIXTURE_DIR "/tone.mp3");
    return bytes;
}

// ---- Running the peers ----

// SYLT entries as the readers report them: (text, time in ms).
using Entries = std::vector<std::pair<std::string, uint32_t>>;

struct SyltView {
    int encoding = -1;
    std::string language;
    int format = -1;
    int type = -1;
    std::string descriptor;
    Entries entries;
};

// One reader's view of a tag.
struct PeerView {
    bool ok = false;
    int version = 0;
    std::string title, artist, album;
    std::vector<SyltView> sylts;
    std::vector<std::array<std::string, 3>> uslts; // language, descriptor, text
    std::vector<std::string> frames; // every other frame, as "id <TAB> what the reader holds"
};

std::string Unescaped(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        switch (s[++i]) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default:
            out += s[i];
        }
    }
    return out;
}

std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1) {
        fields.emplace_back(line.substr(start, tab - start));
    }
    fields.emplace_back(line.substr(start));
    return fields;
}

// Parses the line format that both peers print.
PeerView ParseView(const std::string& output) {
    PeerView view;
    view.ok = true;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        const std::string_view line(output.data() + start, end - start);
        start = end + 1;
        const std::vector<std::string> f = Fields(line);
        if (f[0] == "version" && f.size() == 2) {
            view.version = std::stoi(f[1]);
        } else if (f[0] == "title" && f.size() == 2) {
            view.title = Unescaped(f[1]);
        } else if (f[0] == "artist" && f.size() == 2) {
            view.artist = Unescaped(f[1]);
        } else if (f[0] == "album" && f.size() == 2) {
            view.album = Unescaped(f[1]);
        } else if (f[0] == "sylt" && f.size() == 6) {
            view.sylts.push_back(
                {std::stoi(f[1]), f[2], std::stoi(f[3]), std::stoi(f[4]), Unescaped(f[5]), {}});
        } else if (f[0] == "entry" && f.size() == 3 && !view.sylts.empty()) {
            view.sylts.back().entries.emplace_back(Unescaped(f[2]),
                                                   static_cast<uint32_t>(std::stoul(f[1])));
        } else if (f[0] == "uslt" && f.size() == 4) {
            view.uslts.push_back({f[1], Unescaped(f[2]), Unescaped(f[3])});
        } else if (f[0] == "frame" && f.size() >= 2) {
            view.frames.emplace_back(line.substr(std::strlen("frame\t")));
        } else {
            ADD_FAILURE() << "unexpected line from a peer: " << line;
            view.ok = false;
        }
    }
    return view;
}

enum class Peer { Mutagen, TagLib };

const char* NameOf(Peer peer) {
    return peer == Peer::Mutagen ? "mutagen" : "TagLib";
}

PeerView ReadWith(Peer peer, const std::string& path) {
    const std::string command = peer == Peer::Mutagen
                                    ? ShellQuoted(KARVEL_PEER_PYTHON) + " " +
                                          ShellQuoted(KARVEL_MUTAGEN_SCRIPT) + " read " +
                                          ShellQuoted(path)
                                    : ShellQuoted(KARVEL_TAGLIB_DUMP) + " " + ShellQuoted(path);
    const std::optional<std::string> output = Run(command);
    return output ? ParseView(*output) : PeerView();
}

// Has mutagen write a new tag (version 3 or 4) with a title and one SYLT
// frame into path; returns what it was asked to write (title, sylt, entries).
PeerView WriteWithMutagen(const std::string& path, int version, int encoding,
                          const std::string& lyrics) {
    const std::optional<std::string> output =
        Run(ShellQuoted(KARVEL_PEER_PYTHON) + " " + ShellQuoted(KARVEL_MUTAGEN_SCRIPT) + " write " +
            ShellQuoted(path) + " " + std::to_string(version) + " " + std::to_string(encoding) +
            " " + lyrics);
    return output ? ParseView(*output) : PeerView();
}

// ---- Bytes and entries of a track ----

// Everything after the ID3v2 tag at the start of the file.
std::string AudioAfterTag(const std::string& file) {
    if (file.size() < 10 || file.compare(0, 3, "ID3") != 0) {
        return file;
    }
    return file.substr(std::min<size_t>(file.size(), 10 + TagSizeOf(file)));
}

// The SYLT entries of an entry-layout LrcText: each time tag starts an
// entry whose text runs to the next tag; "[]" and "<>" have no time.
Entries EntriesOfEntryLrc(const std::string& lrc) {
    Entries entries;
    for (size_t i = 0; i < lrc.size();) {
        int32_t ms = 0;
        const bool open = lrc[i] == '[' || lrc[i] == '<';
        const char close = lrc[i] == '[' ? ']' : '>';
        if (open && i + 1 < lrc.size() && lrc[i + 1] == close) {
            entries.emplace_back("", kNoTime);
            i += 2;
        } else if (open && sylt_ParseStamp(lrc.c_str() + i, &ms)) {
            entries.emplace_back("", static_cast<uint32_t>(ms));
            i = lrc.find(close, i) + 1;
        } else {
            EXPECT_FALSE(entries.empty()) << "text before the first tag in " << lrc;
            if (!entries.empty()) {
                entries.back().first += lrc[i];
            }
            ++i;
        }
    }
    return entries;
}

void ExpectOneSylt(const PeerView& view, Peer peer, int version, int encoding,
                   const std::string& title, const std::string& descriptor,
                   const Entries& entries) {
    SCOPED_TRACE(NameOf(peer));
    ASSERT_TRUE(view.ok);
    EXPECT_EQ(view.version, version);
    EXPECT_EQ(view.title, title);
    ASSERT_EQ(view.sylts.size(), 1u);
    const SyltView& sylt = view.sylts[0];
    EXPECT_EQ(sylt.encoding, encoding);
    EXPECT_EQ(sylt.language, "eng");
    EXPECT_EQ(sylt.format, 2); // milliseconds
    EXPECT_EQ(sylt.type, 1);   // lyrics
    EXPECT_EQ(sylt.descriptor, descriptor);
    EXPECT_EQ(sylt.entries, entries);
}

// ---- Lyrics tables that the engine saves ----

struct RowSet {
    const char* name;
    bool ascii;
    std::vector<LyricRow> rows;
};

const RowSet kRowSets[] = {
    {"Ascii",
     true,
     {
         {"00:01.00", "Hello"},
         {"00:01.50", " world"},       // continuation after a space
         {"00:01.75", "_!"},           // continuation without a space
         {"00:02.00", ""},             // an entry with an empty text
         {"", "no time"},              // stored with the no-time value
         {"00:03.00", "#- dash line"}, // a line that starts with "-"
         {"00:04.00", "  two spaces"}, // continuation; one of the spaces is dropped
         {"123:45.67", "late"},
     }},
    {"NonAscii",
     false,
     {
         {"00:01.00", "Grüße"},
         {"00:01.50", " an alle"},
         {"00:02.00", "日本語"},
         {"00:02.50", "_の歌"},
         {"00:03.00", "🎵 emoji"},
         {"", "ohne Zeit"},
         {"00:04.00", ""},
         {"00:05.00", "Ende ÿ"}, // U+00FF: the bytes FF 00 in UTF-16LE
     }},
};

struct FrameIds {
    const char* title;
    const char* picture;
    const char* user;
    const char* sylt;
};

FrameIds IdsFor(int version) {
    return version == 2 ? FrameIds{"TT2", "PIC", "TXX", "SLT"}
                        : FrameIds{"TIT2", "APIC", "TXXX", "SYLT"};
}

// A 1-second MP3 behind a small tag that holds only a title.
std::string TitledTone(int version) {
    return Tag(version, 0, Frame(version, IdsFor(version).title, TextBody("Peer title"))) +
           ToneMp3();
}

// ---- 1. Tracks saved by the engine, read by mutagen and TagLib ----

class EngineSavedTrack : public ::testing::TestWithParam<std::tuple<int, const RowSet*>> {};

TEST_P(EngineSavedTrack, PeersReadTheTextsAndTimesTheEngineWrote) {
    const auto [version, set] = GetParam();
    TempDir dir;
    const std::string source = dir.File("source.mp3");
    const std::string target = dir.File("saved.mp3");
    WriteFile(source, TitledTone(version));

    const EntryLrc entry = EntryLrcFromRows(set->rows);
    ASSERT_TRUE(entry.valid) << entry.invalidTag;
    const Entries expected = EntriesOfEntryLrc(entry.lrc);
    ASSERT_EQ(expected.size(), set->rows.size());

    const SaveResult result = SaveRows(source, target, set->rows);
    ASSERT_TRUE(result.Saved()) << SaveMessage(result);
    EXPECT_EQ(result.emptyStamps, 1);
    EXPECT_EQ(AudioAfterTag(ReadFile(target)), ToneMp3());

    const int encoding = set->ascii ? 0 : 1;
    for (const Peer peer : {Peer::Mutagen, Peer::TagLib}) {
        ExpectOneSylt(ReadWith(peer, target), peer, version, encoding, "Peer title", kDescriptor,
                      expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, EngineSavedTrack,
                         ::testing::Combine(::testing::Values(2, 3, 4),
                                            ::testing::Values(&kRowSets[0], &kRowSets[1])),
                         [](const auto& info) {
                             return "V2_" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param)->name;
                         });

// ---- 2. Tracks whose SYLT frame mutagen wrote, read by the engine ----

// The lyric sets of mutagen_sylt.py, with the table rows the engine must
// make of them.
struct MutagenLyrics {
    const char* name;
    const char* title;
    Entries entries;
    std::vector<LyricRow> rows;
};

const MutagenLyrics kMutagenLyrics[] = {
    {"ascii",
     "Peer Song",
     {
         {"\nHello", 1000},
         {" world", 1500},
         {"!", 1750},
         {"", 1900},
         {"\nno time", kNoTime},
         {"\n- dash", 3000},
     },
     {
         {"00:01.00", "Hello"},
         {"00:01.50", " world"},
         {"00:01.75", "_!"},
         {"00:01.90", ""},
         {"", "no time"},
         {"00:03.00", "#- dash"},
     }},
    {"latin1",
     "Lied für dich",
     {
         {"\nGrüße", 1000},
         {" an alle", 1500},
         {"\nÇa va, señor?", 2000},
         {"±½", 2500},
     },
     {
         {"00:01.00", "Grüße"},
         {"00:01.50", " an alle"},
         {"00:02.00", "Ça va, señor?"},
         {"00:02.50", "_±½"},
     }},
    {"unicode",
     "日本の歌 🎵",
     {
         {"\nGrüße", 1000},
         {" an alle", 1500},
         {"\n日本語", 2000},
         {"の歌", 2500},
         {"", 2750},
         {"\n🎵 la", 3000},
         {"\nohne Zeit", kNoTime},
     },
     {
         {"00:01.00", "Grüße"},
         {"00:01.50", " an alle"},
         {"00:02.00", "日本語"},
         {"00:02.50", "_の歌"},
         {"00:02.75", ""},
         {"00:03.00", "🎵 la"},
         {"", "ohne Zeit"},
     }},
};

const MutagenLyrics& LyricsNamed(const std::string& name) {
    for (const MutagenLyrics& lyrics : kMutagenLyrics) {
        if (name == lyrics.name) {
            return lyrics;
        }
    }
    throw std::invalid_argument(name);
}

// The encoding byte of the SYLT frame that starts the file's tag, as stored.
int StoredSyltEncoding(const std::string& path) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr) {
        return -1;
    }
    ID3TAG tag{};
    tag.fp = fp;
    const int encoding =
        sylt_ReadHeader(&tag) && sylt_ReadFrames(&tag) && tag.syltsize > 0 ? tag.sylt[0] : -1;
    sylt_FreeTag(&tag);
    std::fclose(fp);
    return encoding;
}

struct MutagenCase {
    int version;
    int encoding;
    bool ascii;
};

void PrintTo(const MutagenCase& c, std::ostream* os) {
    *os << "v2." << c.version << " encoding " << c.encoding << (c.ascii ? " ASCII" : " non-ASCII");
}

class MutagenWrittenTrack : public ::testing::TestWithParam<MutagenCase> {};

TEST_P(MutagenWrittenTrack, EngineReadsWhatMutagenWroteAndSavesItBack) {
    const MutagenCase c = GetParam();
    // Encoding 0 is ISO-8859-1, so its non-ASCII set keeps to that range.
    const MutagenLyrics& lyrics = LyricsNamed(c.ascii           ? "ascii"
                                              : c.encoding == 0 ? "latin1"
                                                                : "unicode");
    TempDir dir;
    const std::string track = dir.File("mutagen.mp3");
    WriteFile(track, ToneMp3());

    const PeerView written = WriteWithMutagen(track, c.version, c.encoding, lyrics.name);
    ASSERT_TRUE(written.ok);
    ASSERT_EQ(written.sylts.size(), 1u);
    ASSERT_EQ(written.title, lyrics.title) << "mutagen_sylt.py and this table differ";
    ASSERT_EQ(written.sylts[0].entries, lyrics.entries) << "mutagen_sylt.py and this table differ";
    EXPECT_EQ(AudioAfterTag(ReadFile(track)), ToneMp3());
    // ID3v2.3 knows only encodings 0 and 1: mutagen stores 2 and 3 as 1 there.
    EXPECT_EQ(StoredSyltEncoding(track), c.version == 3 && c.encoding > 1 ? 1 : c.encoding);

    const TrackLyrics read = ReadTrackLyrics(track, kLrcTableLayout);
    ASSERT_EQ(read.status, LoadStatus::Loaded) << LoadMessage(read.status);
    EXPECT_EQ(read.version, c.version);
    EXPECT_EQ(read.title, std::optional<std::string>(lyrics.title));
    const std::vector<LyricRow> rows = RowsFromTableLrc(read.lrc);
    EXPECT_EQ(rows, lyrics.rows) << read.lrc;

    // Saved back as they were read, the rows give mutagen its own entries
    // again, and its title frame survives the copy.
    const std::string before = ReadFile(track);
    const SaveResult saved = SaveRows(track, track, rows);
    ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
    EXPECT_EQ(AudioAfterTag(ReadFile(track)), AudioAfterTag(before));
    // The new frame keeps the descriptor of the frame it replaced (mutagen's empty one).
    ExpectOneSylt(ReadWith(Peer::Mutagen, track), Peer::Mutagen, c.version, c.ascii ? 0 : 1,
                  lyrics.title, "", lyrics.entries);
}

std::vector<MutagenCase> AllMutagenCases() {
    std::vector<MutagenCase> cases;
    for (const int version : {3, 4}) {
        for (const int encoding : {0, 1, 2, 3}) {
            for (const bool ascii : {true, false}) {
                cases.push_back({version, encoding, ascii});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(VersionsAndEncodings, MutagenWrittenTrack,
                         ::testing::ValuesIn(AllMutagenCases()), [](const auto& info) {
                             return "V2_" + std::to_string(info.param.version) + "_Encoding" +
                                    std::to_string(info.param.encoding) +
                                    (info.param.ascii ? "_Ascii" : "_NonAscii");
                         });

// ---- 3. A save keeps the other frames and the audio byte for byte ----

// A picture frame body well above 127 bytes, so a frame size coded plain
// where syncsafe is due (or the reverse) shows.
std::string PictureBody(int version) {
    std::string body;
    body += '\0'; // encoding
    body +=
        version == 2 ? std::string("PNG") : std::string("image/png\0", 10); // format / MIME type
    body += '\x03';                                                         // front cover
    body += std::string("cover\0", 6);                                      // description
    body += "\x89PNG\r\n\x1A\n";                                            // image data
    body += testing::FakeAudio(300);
    return body;
}

std::string SizeField(int version, uint32_t size) {
    if (version == 2) {
        return Be32(size).substr(1);
    }
    return version == 4 ? Syncsafe32(size) : Be32(size);
}

// An extended header of six bytes with no flag set. ID3v2.3 counts the size
// without the size field itself and codes it plain, followed by two flag
// bytes and the padding size (ID3v2.3 structure, 3.2); ID3v2.4 counts the
// whole header, codes it syncsafe, and follows it with the count of flag
// bytes and one flag byte (ID3v2.4 structure, 3.2).
std::string ExtendedHeader(int version) {
    if (version == 3) {
        return Be32(6) +                // size, without these 4 bytes
               std::string("\0\0", 2) + // flags
               Be32(64);                // padding size
    }
    return Syncsafe32(6) +           // size, these 4 bytes included
           std::string("\x01\0", 2); // one flag byte, no flag set
}

struct FrameCopyCase {
    int version;
    bool syncsafeSizes;  // how the source codes its frame sizes
    bool extendedHeader; // whether the source tag has one
};

void PrintTo(const FrameCopyCase& c, std::ostream* os) {
    *os << "v2." << c.version << (c.syncsafeSizes ? " syncsafe" : " plain") << " frame sizes"
        << (c.extendedHeader ? ", extended header" : "");
}

class FrameCopy : public ::testing::TestWithParam<FrameCopyCase> {};

TEST_P(FrameCopy, OtherFramesAndAudioSurviveEverySave) {
    const int version = GetParam().version;
    const bool syncsafe = GetParam().syncsafeSizes;
    const bool extended = GetParam().extendedHeader;
    const FrameIds ids = IdsFor(version);
    const auto frames = [&](bool syncsafeSizes) {
        return std::vector<std::string>{
            Frame(version, ids.title, TextBody("Peer title"), syncsafeSizes),
            Frame(version, ids.picture, PictureBody(version), syncsafeSizes),
            Frame(version, ids.user, TextBody(std::string("KARVEL\0kept", 11)), syncsafeSizes),
        };
    };
    const std::string extendedHeader = extended ? ExtendedHeader(version) : std::string();
    const std::vector<std::string> source = frames(syncsafe);
    const std::string oldSylt = Frame(version, ids.sylt, SyltBody({{"old", 1000}}), syncsafe);
    // The old SYLT frame sits between kept frames; padding ends the tag.
    const std::string sourceTag =
        Tag(version, extended ? kTagFlagExtHeader : 0,
            extendedHeader + source[0] + oldSylt + source[1] + source[2] + std::string(64, '\0'));
    // The extended header and the kept frames are copied unchanged, except
    // that a version 4 frame size coded plain (as older files have it) is
    // rewritten syncsafe (ID3v2.4 structure, 4: frame sizes are syncsafe).
    const std::vector<std::string> standard = frames(version == 4);
    const std::string kept = extendedHeader + standard[0] + standard[1] + standard[2];

    TempDir dir;
    const std::string track = dir.File("track.mp3");
    WriteFile(track, sourceTag + ToneMp3());

    // TagLib 1.13 reads every extended header size the ID3v2.4 way (syncsafe,
    // its own 4 bytes included), so it starts 4 bytes early in a v2.3 tag and
    // finds no frame at all, in the source as well: only mutagen checks that case.
    std::vector<std::pair<Peer, PeerView>> peers;
    for (const Peer peer : {Peer::Mutagen, Peer::TagLib}) {
        if (peer == Peer::TagLib && version == 3 && extended) {
            continue;
        }
        peers.emplace_back(peer, ReadWith(peer, track));
        ASSERT_EQ(peers.back().second.frames.size(), 3u) << NameOf(peer) << " on the source";
    }

    // Two saves of the same file: the second one drops a SYLT frame the
    // engine wrote itself.
    for (const RowSet& set : kRowSets) {
        SCOPED_TRACE(set.name);
        const SaveResult result = SaveRows(track, track, set.rows);
        ASSERT_TRUE(result.Saved()) << SaveMessage(result);
        const std::string saved = ReadFile(track);

        ASSERT_GE(saved.size(), 10 + kept.size());
        EXPECT_EQ(saved.substr(0, 6), sourceTag.substr(0, 6)); // "ID3", version, revision, flags
        const uint32_t tagSize = TagSizeOf(saved);
        EXPECT_EQ(saved.substr(10, kept.size()), kept);

        // The new SYLT frame follows the kept frames and ends the tag.
        const size_t header = version == 2 ? 6 : 10;
        const size_t syltAt = 10 + kept.size();
        ASSERT_GT(10 + tagSize, syltAt + header);
        const uint32_t bodySize = static_cast<uint32_t>(10 + tagSize - syltAt - header);
        EXPECT_EQ(saved.substr(syltAt, std::strlen(ids.sylt)), ids.sylt);
        EXPECT_EQ(saved.substr(syltAt + std::strlen(ids.sylt), version == 2 ? 3 : 4),
                  SizeField(version, bodySize));
        EXPECT_EQ(AudioAfterTag(saved), ToneMp3());

        const Entries expected = EntriesOfEntryLrc(EntryLrcFromRows(set.rows).lrc);
        for (const auto& [peer, before] : peers) {
            SCOPED_TRACE(NameOf(peer));
            const PeerView after = ReadWith(peer, track);
            EXPECT_EQ(after.frames, before.frames);
            ASSERT_EQ(after.sylts.size(), 1u);
            EXPECT_EQ(after.sylts[0].entries, expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, FrameCopy,
    ::testing::Values(FrameCopyCase{2, false, false}, FrameCopyCase{3, false, false},
                      FrameCopyCase{3, false, true}, FrameCopyCase{4, true, false},
                      FrameCopyCase{4, true, true}, FrameCopyCase{4, false, false}),
    [](const auto& info) {
        const FrameCopyCase& c = info.param;
        return "V2_" + std::to_string(c.version) +
               (c.version == 4 && !c.syncsafeSizes ? "_PlainSizes" : "") +
               (c.extendedHeader ? "_ExtendedHeader" : "");
    });

// ---- 4. Unsynchronised tags, and tracks with several SYLT frames ----

// A SYLT body with stamps and texts that unsynchronisation changes (FF 00,
// FF E0): read with it undone they give these entries.
const Entries kSyncEntries = {{"\nHello", 1000}, {" \xC3\xBF\xC3\xA0", 0xFF00}, {"\nend", 0xFFFF00}};
std::string SyncSyltBody()
{
    return SyltBody({{"\nHello", 1000}, {" \xFF\xE0", 0xFF00}, {"\nend", 0xFFFF00}}, false, "desc");
}

struct UnsyncCase {
    const char* name;
    std::string tag; // an unsynchronised tag holding a title "Peer title" and SyncSyltBody
    int version;
};

std::vector<UnsyncCase> UnsyncCases()
{
    const std::string title = TextBody("Peer title");
    const std::string body = SyncSyltBody();
    return {
        {"V2_3_WholeTag", Tag(3, 0x80, Unsynchronise(Frame(3, "TIT2", title) + Frame(3, "SYLT", body))), 3},
        {"V2_4_FrameFlags",
         Tag(4, 0, Frame24("TIT2", title, 0x02) + Frame24("SYLT", body, 0x02)), 4},
        {"V2_4_TagFlag",
         Tag(4, 0x80,
             Frame24("TIT2", Unsynchronise(title), 0) + Frame24("SYLT", Unsynchronise(body), 0)),
         4},
    };
}

class UnsynchronisedTrack : public ::testing::TestWithParam<UnsyncCase> {};

// Read like mutagen reads it; saved so that mutagen and TagLib both read the
// times the table holds.
TEST_P(UnsynchronisedTrack, ReadAsMutagenReadsItAndSavedForEveryReader)
{
    const UnsyncCase& c = GetParam();
    TempDir dir;
    const std::string track = dir.File("unsync.mp3");
    WriteFile(track, c.tag + ToneMp3());

    const PeerView mutagen = ReadWith(Peer::Mutagen, track);
    ASSERT_TRUE(mutagen.ok);
    ASSERT_EQ(mutagen.sylts.size(), 1u);
    EXPECT_EQ(mutagen.sylts[0].entries, kSyncEntries) << "the fixture is not what it claims";

    const TrackLyrics read = ReadTrackLyrics(track, kLrcTableLayout);
    ASSERT_EQ(read.status, LoadStatus::Loaded) << LoadMessage(read.status);
    EXPECT_EQ(read.title, std::optional<std::string>(mutagen.title));
    const std::vector<LyricRow> rows = RowsFromTableLrc(read.lrc);
    EXPECT_EQ(EntriesOfEntryLrc(EntryLrcFromRows(rows).lrc), kSyncEntries);

    const SaveResult saved = SaveRows(track, track, rows);
    ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
    const std::string file = ReadFile(track);
    EXPECT_EQ(static_cast<uint8_t>(file[5]) & 0x80, 0) << "a save never unsynchronises";
    EXPECT_EQ(AudioAfterTag(file), ToneMp3());
    for (const Peer peer : {Peer::Mutagen, Peer::TagLib}) {
        ExpectOneSylt(ReadWith(peer, track), peer, c.version, 1, "Peer title", "desc",
                      kSyncEntries);
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, UnsynchronisedTrack, ::testing::ValuesIn(UnsyncCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Two SYLT frames (two languages): a save replaces the one reading shows,
// keeps its language and descriptor, and keeps the other byte for byte.
TEST(SeveralSyltFrames, SaveReplacesOnlyTheFrameRead)
{
    TempDir dir;
    const std::string track = dir.File("two.mp3");
    const std::string german = Frame(3, "SYLT", SyltBody({{"\nHallo", 500}}, false, "de", 0, "deu"));
    WriteFile(track, Tag(3, 0,
                         Frame(3, "TIT2", TextBody("Peer title")) +
                             Frame(3, "SYLT", SyltBody({{"\nHello", 500}}, false, "en", 0, "eng", 2)) +
                             german) +
                         ToneMp3());

    const SaveResult saved = SaveRows(track, track, {{"00:01.00", "Changed"}});
    ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
    const std::string file = ReadFile(track);
    EXPECT_NE(file.find(german), std::string::npos) << "the other SYLT frame changed";
    for (const Peer peer : {Peer::Mutagen, Peer::TagLib}) {
        SCOPED_TRACE(NameOf(peer));
        const PeerView view = ReadWith(peer, track);
        ASSERT_EQ(view.sylts.size(), 2u);
        const auto english = std::find_if(view.sylts.begin(), view.sylts.end(),
                                          [](const SyltView& v) { return v.language == "eng"; });
        ASSERT_NE(english, view.sylts.end());
        EXPECT_EQ(english->descriptor, "en");
        EXPECT_EQ(english->type, 2);
        EXPECT_EQ(english->entries, (Entries{{"\nChanged", 1000}}));
    }
    const TrackLyrics again = ReadTrackLyrics(track, kLrcTableLayout);
    EXPECT_EQ(RowsFromTableLrc(again.lrc), (std::vector<LyricRow>{{"00:01.00", "Changed"}}));
}

// ---- 5. Timed lyrics in USLT frames ----

std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        out += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return out;
}

class UsltFromMutagen : public ::testing::TestWithParam<std::tuple<int, int>> {};

// A USLT frame mutagen writes in each encoding, turned into a SYLT frame
// that mutagen and TagLib read with the right times; the USLT frame stays
// byte for byte, and a USLT frame we write is read by mutagen as the LRC
// text expected.
TEST_P(UsltFromMutagen, ConvertedToSyltForEveryReader)
{
    const auto [version, encoding] = GetParam();
    const std::string text = encoding == 0
                                 ? "[ti:Song]\n[00:01.00]Gr\xC3\xBC\xC3\x9F" "e <00:01.50>an alle\n[00:03.00]\n[01:02.25]Ende"
                                 : "[00:01.00]\xE6\x97\xA5\xE6\x9C\xAC <00:01.50>\xF0\x9F\x8E\xB5\n[00:03.00]\n[01:02.25]Ende";
    TempDir dir;
    const std::string track = dir.File("uslt.mp3");
    WriteFile(track, ToneMp3());
    ASSERT_TRUE(karvel::Run(ShellQuoted(KARVEL_PEER_PYTHON) + " " + ShellQuoted(KARVEL_MUTAGEN_SCRIPT) +
                    " write-uslt " + ShellQuoted(track) + " " + std::to_string(version) + " " +
                    std::to_string(encoding) + " " + ShellQuoted(Escaped(text))));
    const std::string before = ReadFile(track);

    const TrackLyrics read = ReadTrackLyrics(track, kLrcTableLayout);
    ASSERT_EQ(read.status, LoadStatus::NoSylt);
    const UsltFrame* timed = FirstLrcUslt(read.usltFrames);
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(timed->text, text);
    const std::vector<LyricRow> rows = RowsFromLrcText(timed->text);
    const SaveResult saved = SaveRows(track, track, rows);
    ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);

    const Entries expected = EntriesOfEntryLrc(EntryLrcFromRows(rows).lrc);
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(expected[0].second, 1000u);
    EXPECT_EQ(expected[1].second, 1500u);
    EXPECT_EQ(expected[2].second, 3000u);
    EXPECT_EQ(expected[3].second, 62250u);
    for (const Peer peer : {Peer::Mutagen, Peer::TagLib}) {
        SCOPED_TRACE(NameOf(peer));
        const PeerView view = ReadWith(peer, track);
        ASSERT_EQ(view.sylts.size(), 1u);
        EXPECT_EQ(view.sylts[0].entries, expected);
    }
    // The USLT frame mutagen wrote is still there, unchanged.
    const size_t tagEnd = 10 + TagSizeOf(before);
    const std::string oldFrames = before.substr(10, tagEnd - 10);
    const size_t uslt = oldFrames.find("USLT");
    ASSERT_NE(uslt, std::string::npos);
    const auto* size = reinterpret_cast<const uint8_t*>(oldFrames.data()) + uslt + 4;
    const size_t bodySize = version == 4 ? (size[0] << 21 | size[1] << 14 | size[2] << 7 | size[3])
                                         : (size[0] << 24 | size[1] << 16 | size[2] << 8 | size[3]);
    EXPECT_NE(ReadFile(track).find(oldFrames.substr(uslt, 10 + bodySize)), std::string::npos);
    EXPECT_EQ(ReadWith(Peer::Mutagen, track).uslts,
              (std::vector<std::array<std::string, 3>>{{"eng", "", text}}));

    // Saved with the USLT option, the frame holds line-level LRC.
    SaveOptions options;
    options.uslt = UsltForm::Lrc;
    ASSERT_TRUE(SaveRows(track, track, rows, options).Saved());
    const std::string lines = UsltTextFromEntryLrc(EntryLrcFromRows(rows).lrc, UsltForm::Lrc);
    EXPECT_EQ(ReadWith(Peer::Mutagen, track).uslts,
              (std::vector<std::array<std::string, 3>>{{"eng", "", lines}}));
}

INSTANTIATE_TEST_SUITE_P(Encodings, UsltFromMutagen,
                         ::testing::Combine(::testing::Values(3, 4), ::testing::Values(0, 1, 2, 3)),
                         [](const auto& info) {
                             return "V2_" + std::to_string(std::get<0>(info.param)) + "_Encoding" +
                                    std::to_string(std::get<1>(info.param));
                         });

// A USLT frame written by hand stays byte for byte through a save that
// writes the lyrics into USLT without being told to replace it.
TEST(UsltHandWritten, KeptByteForByte)
{
    TempDir dir;
    const std::string track = dir.File("typed.mp3");
    const std::string typed = Frame(3, "USLT", UsltBodyBytes("Words typed\nby hand"));
    WriteFile(track, Tag(3, 0, typed) + ToneMp3());
    SaveOptions options;
    options.uslt = UsltForm::Lrc;
    ASSERT_TRUE(SaveRows(track, track, {{"00:01.00", "Hello"}}, options).Saved());
    EXPECT_NE(ReadFile(track).find(typed), std::string::npos);
    EXPECT_EQ(ReadWith(Peer::Mutagen, track).uslts,
              (std::vector<std::array<std::string, 3>>{{"eng", "", "Words typed\nby hand"}}));
}

} // namespace
} // namespace karvel
