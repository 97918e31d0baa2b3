// Every system call a save makes fails in turn: the file being replaced is
// afterwards either byte for byte as it was or wholly the new file, no
// temporary file is left, and the result says which of the two it is.
#include "fault_injection.h"
#include "lrc_exchange.h"
#include "sylt.h"
#include "tag_builder.h"
#include "test_files.h"
#include "track_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/xattr.h>

using namespace karvel;
using namespace karvel::testing;
namespace fs = std::filesystem;

namespace {

// Rows every track save writes; they differ from the single "old" SYLT line so the saved track can
// be told from the starting one.
const std::vector<LyricRow> kRows = {{"00:01.00", "Hello"}, {"00:01.50", " world"}};
// Set on the replaced file when the file system allows it, so the sweep also has to fail the call
// that carries attributes over.
constexpr char kAttribute[] = "user.karvel.rating";

// What an operation did, as its caller learns it.
struct Outcome {
    bool replaced = false; // the result says the file now holds the new contents
    std::string message;   // empty when it succeeded
};

// The replaced flag is taken from Replaced() and the text from SaveMessage, so each check below
// sees the save the way its caller would.
Outcome FromSave(const SaveResult& result)
{
    return {result.Replaced(), SaveMessage(result)};
}

// The folder every operation starts from.
std::map<std::string, std::string> StartingFiles()
{
    // The track holds a title, an old SYLT frame, an artist, 300 zero bytes after the frames and
    // 16 KiB of fake audio; lyrics.lrc feeds the import and song.lrc is what the export
    // overwrites.
    return {
        {"song.mp3", Tag(3, 0,
                         Frame(3, "TIT2", TextBody("Song")) +
                             Frame(3, "SYLT", SyltBody({{"old", 500}})) +
                             Frame(3, "TPE1", TextBody("Artist")) + std::string(300, '\0')) +
                         FakeAudio(16 * 1024)},
        {"lyrics.lrc", "[ti:Song]\n[00:01.00]Hello\n[00:02.00]again\n"},
        {"song.lrc", "an older export\n"},
    };
}

struct Operation {
    const char* name;
    const char* subject; // the file it replaces
    Outcome (*run)(const TempDir& dir);
};

// Each run only uses the folder it is given, so SetUp can run it once on a separate reference
// folder to learn the expected result.
const Operation kOperations[] = {
    {"EditorSave", "song.mp3",
     [](const TempDir& dir) {
         return FromSave(SaveRows(dir.File("song.mp3"), dir.File("song.mp3"), kRows));
     }},
    {"Import", "song.mp3",
     [](const TempDir& dir) {
         const LrcImport imported = ImportLrcFile(dir.File("lyrics.lrc"));
         if (imported.status != ImportStatus::Imported) {
             // An import that fails stops before any save, so it counts as not replaced.
             return Outcome{false, ImportMessage(imported.status, dir.File("lyrics.lrc"),
                                                 imported.error)};
         }
         return FromSave(SaveRows(dir.File("song.mp3"), dir.File("song.mp3"), imported.rows));
     }},
    {"Strip", "song.mp3",
     [](const TempDir& dir) {
         const TrackLyrics lyrics = ReadTrackLyrics(dir.File("song.mp3"), kLrcTableLayout);
         // A failed read ends the strip with the load message; otherwise the track is saved with
         // no rows.
         if (LoadFailed(lyrics.status)) {
             return Outcome{false, LoadMessage(lyrics.status)};
         }
         return FromSave(SaveRows(dir.File("song.mp3"), dir.File("song.mp3"), {}));
     }},
    {"ExportOverAnOlderLrc", "song.lrc",
     [](const TempDir& dir) {
         const ExportResult result = ExportLrcFile(dir.File("song.mp3"), dir.File("song.lrc"));
         // NotDurable counts as replaced because the new contents are in place; only the flush was
         // not confirmed.
         return Outcome{result.Exported() || result.status == ExportStatus::NotDurable,
                        ExportMessage(result)};
     }},
};

class SaveFaults : public ::testing::TestWithParam<Operation> {
protected:
    void SetUp() override
    {
        // attributes_ is still false on this first reset, so no attribute is set yet; the next
        // line sets it and records whether the file system keeps it.
        Reset(dir_);
        attributes_ = ::setxattr(dir_.File(GetParam().subject).c_str(), kAttribute, "5", 1, 0) == 0;
        // The contents a run without faults gives.
        TempDir reference;
        Reset(reference);
        const Outcome clean = GetParam().run(reference);
        ASSERT_TRUE(clean.replaced) << clean.message;
        after_ = ReadFile(reference.File(GetParam().subject));
        before_ = ReadFile(dir_.File(GetParam().subject));
        // If the old and new bytes were equal, the old-or-new check in the sweep would prove
        // nothing.
        ASSERT_NE(after_, before_);
    }

    void Reset(const TempDir& dir)
    {
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            fs::remove(entry.path());
        }
        for (const auto& [name, bytes] : StartingFiles()) {
            WriteFile(dir.File(name), bytes);
        }
        // Only the swept folder gets the attribute back after each reset; the reference run only
        // has to supply the expected bytes.
        if (&dir == &dir_ && attributes_) {
            ::setxattr(dir.File(GetParam().subject).c_str(), kAttribute, "5", 1, 0);
        }
    }

    TempDir dir_;
    bool attributes_ = false;
    std::string before_, after_;
};

// Texts the design fixes for these failures carry no reason; every other
// failure names it.
bool FixedText(const std::string& message)
{
    for (const char* fixed : {"Failed to open file", "Failed to create temporary file",
                              "Error opening LRC file", "Failure opening the file",
                              "Failure reading the file", "Error creating output file"}) {
        // rfind with position 0 matches only when the message begins with the fixed text.
        if (message.rfind(fixed, 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST_P(SaveFaults, EachCallFailingInTurn)
{
    const std::string subject = dir_.File(GetParam().subject);
    // Taken before any run, so every run must end with exactly these names: no temporary file left
    // and none lost.
    const std::set<std::string> names = FileNames(dir_.path());
    std::set<sys::Call> failedKinds;
    SweepFaults(
        [&](int n, sys::Call* failed) {
            Reset(dir_);
            Outcome outcome;
            bool hit;
            {
                // The plan lives only inside this block, so the reads and listings that follow
                // happen after it has ended.
                FaultPlan plan(n);
                outcome = GetParam().run(dir_);
                hit = plan.Hit();
                *failed = plan.Failed();
            }
            const std::string call = hit ? sys::CallName(*failed) : "none";
            SCOPED_TRACE("call " + std::to_string(n) + " (" + call + ") failing");
            const std::string now = ReadFile(subject);
            EXPECT_TRUE(now == before_ || now == after_) << "the file is neither old nor new";
            // The result must say replaced exactly when the file holds the new bytes, whichever
            // call failed.
            EXPECT_EQ(outcome.replaced, now == after_) << outcome.message;
            EXPECT_EQ(FileNames(dir_.path()), names) << "files were left behind or lost";
            // No planned failure was reached, so the run must have gone through cleanly with an
            // empty message.
            if (!hit) {
                EXPECT_TRUE(outcome.replaced && outcome.message.empty()) << outcome.message;
            } else if (!outcome.message.empty() && !FixedText(outcome.message)) {
                // A message that is not one of the fixed texts must name the reason, here the text
                // of EIO.
                EXPECT_NE(outcome.message.find(std::strerror(EIO)), std::string::npos)
                    << outcome.message;
            }
            // A folder sync fails only after the rename, so the file is already new and the
            // message has to say it was not flushed.
            if (hit && *failed == sys::Call::FolderSync) {
                EXPECT_TRUE(outcome.replaced);
                EXPECT_NE(outcome.message.find("flushed"), std::string::npos) << outcome.message;
            }
            return hit;
        },
        &failedKinds);

    // Every kind listed here has to be failed at least once over the sweep.
    std::set<sys::Call> expected = {
        sys::Call::Open,  sys::Call::Stat,   sys::Call::Read,   sys::Call::Seek,
        sys::Call::Write, sys::Call::Flush,  sys::Call::Fsync,  sys::Call::Fchown,
        sys::Call::Fchmod, sys::Call::Close, sys::Call::Rename, sys::Call::FolderSync,
    };
    if (attributes_) {
        expected.insert(sys::Call::Xattr);
    }
    // The audio-copy calls and the truncation apply only when the replaced file is the track
    // itself.
    if (std::string(GetParam().subject) == "song.mp3") {
        // Also the clone of the audio, refused by the file system or failing
        // half way, and the removal of the padding before the copy instead.
        expected.insert({sys::Call::CopyRange, sys::Call::CloneRange, sys::Call::Truncate});
    }
    for (const sys::Call kind : expected) {
        EXPECT_EQ(failedKinds.count(kind), 1u) << sys::CallName(kind) << " was never failed";
    }
}

// Each instance is named after its operation, for example SaveFaults.EachCallFailingInTurn/Import.
INSTANTIATE_TEST_SUITE_P(Operations, SaveFaults, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
