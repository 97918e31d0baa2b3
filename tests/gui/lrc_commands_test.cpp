// Importing LRC files into the table and exporting a track's stored SYLT
// frame to an LRC file, in the real window with real files.
#include "editor_session.h"

#include "sylt.h"
#include "track_file.h"

#include <filesystem>

#include <wx/dnd.h>

namespace karvel::testing {
namespace {

namespace fs = std::filesystem;

// What the export of ExampleTag() writes: the title met before the SYLT
// frame, the creator, and the lyrics with the word stamps inline, each
// entry's text as stored (the line feed that starts a lyric line included).
constexpr char kExampleLrc[] = "[ti:Song]\n"
                               "[re:Halvorn Karvel Editor]\n"
                               "\n[00:12.34]Hel<00:12.80>lo<00:13.00> world"
                               "\n[00:15.00]- yes";

// Fixture on an example track; its helper runs the Import command with only a file dialog
// expected.
class LrcCommandsTest : public ExampleTrackSession {
protected:
    // Imports the file through the Import command; any message fails.
    void Import(const std::string& path, FileDialogSeen* seen = nullptr)
    {
        // The file dialog is answered with the given path. Any other modal dialog, such as an
        // error box, counts as a test failure.
        wxTEST_DIALOG(Command(ids::kImportLrc), ExpectFileDialog(path, seen));
    }
};

// ---------------------------------------------------------------------------
// Import.

struct ImportCase {
    const char* name;
    std::string file;
    // An empty list means the file is expected to be refused; the entry row is added by
    // WithEntryRow at the comparison.
    Rows rows; // without the entry row; empty: the file is refused
};

// Makes failure output show the case name instead of the raw file bytes.
void PrintTo(const ImportCase& c, std::ostream* os)
{
    *os << c.name;
}

// The expected rows state the import rules. A word stamp starts a row of its own, text glued to
// the previous syllable gets "_", and a line whose text begins with a space or a dash gets the "#"
// marker. Files without any time tag are refused.
const ImportCase kImportCases[] = {
    {"LineStamps",
     "[ti:Song]\n[00:01.00]First line\n[00:02.50]Second line\n",
     {{"00:01.00", "First line"}, {"00:02.50", "Second line"}}},
    {"WordStampsBecomeRowsOfTheirOwn",
     "[00:12.50]Hello <00:13.00>world\n",
     {{"00:12.50", "Hello"}, {"00:13.00", " world"}}},
    {"SyllablesAreGlued",
     "[00:01.00]Hel<00:01.40>lo\n",
     {{"00:01.00", "Hel"}, {"00:01.40", "_lo"}}},
    {"TextStartingWithASpaceStartsALineWithTheMarker",
     "[00:01.00] aside\n[00:02.00]-dash\n",
     {{"00:01.00", "# aside"}, {"00:02.00", "#-dash"}}},
    {"CarriageReturnLineEnds",
     "[00:01.00]a\r\n[00:02.00]b\r\n",
     {{"00:01.00", "a"}, {"00:02.00", "b"}}},
    {"ByteOrderMark",
     "\xEF\xBB\xBF[00:01.00]Gr\xC3\xBC\xC3\x9F" "e\n",
     {{"00:01.00", "Grüße"}}},
    {"Latin1",
     "[00:01.00]Gr\xFC\xDF" "e\n[00:02.00]\xB5m\n",
     {{"00:01.00", "Grüße"}, {"00:02.00", "µm"}}},
    {"IdTagsOnly", "[ti:Song]\n[ar:Someone]\n[al:Album]\n", {}},
    {"Empty", "", {}},
    {"NoTimeTagAnywhere", "Just some words\n[xx]\n", {}},
};

class ImportTest : public LrcCommandsTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportTest, FillsTheTableOrRefusesTheFileLeavingTheTable)
{
    const ImportCase& c = GetParam();
    const std::string lrc = TrackPath("lyrics.lrc");
    WriteFile(lrc, c.file);

    // Refusal path: the file dialog is followed by an error box. The table keeps the example rows
    // and nothing counts as changed.
    if (c.rows.empty()) {
        MessageBoxSeen seen;
        wxTEST_DIALOG(Command(ids::kImportLrc), ExpectFileDialog(lrc),
                      ExpectMessage(wxID_OK, &seen));
        ExpectBox(seen, "Invalid LRC file, or insufficient memory", "Error", wxOK, wxICON_ERROR);
        EXPECT_EQ(TableRows(), WithEntryRow(ExampleRows()));
        EXPECT_FALSE(Modified());
    } else {
        // Success path: the imported rows replace the table and count as an unsaved change.
        Import(lrc);
        EXPECT_EQ(TableRows(), WithEntryRow(c.rows));
        EXPECT_TRUE(Modified());
    }
    // In both paths the track stays the open one, and its bytes on disk do not change.
    EXPECT_EQ(TrackFile().utf8_string(), m_track);
    EXPECT_EQ(m_editor->GetTitle(), "Karvel Editor - song.mp3");
    EXPECT_EQ(ReadFile(m_track), m_trackBytes) << "only a save changes the track";
}

// Test names come from the case names, so a failure names the file shape.
INSTANTIATE_TEST_SUITE_P(Files, ImportTest, ::testing::ValuesIn(kImportCases),
                         [](const ::testing::TestParamInfo<ImportCase>& info) {
                             return std::string(info.param.name);
                         });

// The proposed file is the track's own name with the .lrc extension, in the track's folder.
TEST_F(LrcCommandsTest, ImportDialogProposesTheTracksLrcFile)
{
    const std::string lrc = TrackPath("song.lrc");
    WriteFile(lrc, "[00:01.00]One\n");
    FileDialogSeen seen;
    Import(lrc, &seen);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.message, "Import file...");
    EXPECT_EQ(seen.directory.utf8_string(), m_dir.path().string());
    EXPECT_EQ(seen.filename, "song.lrc");
    EXPECT_EQ(seen.wildcard, kLrcWildcard);
    // Only the open/save bits are compared, because other style flags may be set as well.
    EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_SAVE), wxFD_OPEN);
    EXPECT_TRUE(seen.style & wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(seen.parent, m_editor);
}

// The import neither asks about the typed change nor about the edit still open in a cell. It
// commits that edit, replaces the table, and leaves the window modified.
TEST_F(LrcCommandsTest, ImportReplacesUnsavedEditsWithoutAskingAndSavesLikeAnyEdit)
{
    TypeIntoCell(0, 1, "Edited");
    StartEditing(1, 1, "half typed"); // committed, then replaced
    const std::string lrc = TrackPath("lyrics.lrc");
    WriteFile(lrc, "[00:01.00]One\n[00:02.00]Two\n");
    Import(lrc); // no question
    const Rows imported = {{"00:01.00", "One"}, {"00:02.00", "Two"}};
    EXPECT_EQ(TableRows(), WithEntryRow(imported));
    EXPECT_FALSE(Grid()->IsCellEditControlShown());
    EXPECT_TRUE(Modified());

    Command(ids::kSave);
    EXPECT_FALSE(Modified());
    // The stored frame is read back through the engine, not through the window, so the check
    // covers what reached the file.
    const TrackLyrics stored = ReadTrackLyrics(m_track, kLrcTableLayout);
    EXPECT_EQ(RowsFromTableLrc(stored.lrc), imported);
}

// The dialog answers with a path whose file is then removed. The failing open must name that path,
// and the table and flag stay as they were.
TEST_F(LrcCommandsTest, ImportOfAFileThatCannotBeOpenedNamesIt)
{
    const std::string missing = TrackPath("gone.lrc");
    WriteFile(missing, "[00:01.00]One\n");
    MessageBoxSeen seen;
    wxTEST_DIALOG(Command(ids::kImportLrc), ExpectFileDialogThenRemove(missing, missing),
                  ExpectMessage(wxID_OK, &seen));
    ExpectBox(seen, "Error opening LRC file \"" + missing + "\".", "Error", wxOK, wxICON_ERROR);
    EXPECT_EQ(TableRows(), WithEntryRow(ExampleRows()));
    EXPECT_FALSE(Modified());
}

TEST_F(LrcCommandsTest, CancellingTheImportDialogChangesNothing)
{
    TypeIntoCell(0, 1, "Edited");
    const Rows before = TableRows();
    // An empty answer cancels the dialog. The earlier typed change stays marked as unsaved.
    wxTEST_DIALOG(Command(ids::kImportLrc), ExpectFileDialog(""));
    EXPECT_EQ(TableRows(), before);
    EXPECT_TRUE(Modified());
}

// ---------------------------------------------------------------------------
// Export.

TEST_F(LrcCommandsTest, ExportWritesTheStoredFrameBesideTheTrack)
{
    const std::string lrc = TrackPath("song.lrc");
    FileDialogSeen seen;
    // Nothing was edited, so no question comes before the file dialog.
    wxTEST_DIALOG(Command(ids::kExportLrc), ExpectFileDialog(lrc, &seen)); // no message
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.message, "Export file...");
    EXPECT_EQ(seen.directory.utf8_string(), m_dir.path().string());
    EXPECT_EQ(seen.filename, "song.lrc");
    EXPECT_EQ(seen.wildcard, kLrcWildcard);
    EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_SAVE), wxFD_SAVE);
    EXPECT_TRUE(seen.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(seen.parent, m_editor);

    // The file must match kExampleLrc byte for byte, and the track itself is left untouched.
    EXPECT_EQ(ReadFile(lrc), kExampleLrc);
    EXPECT_EQ(ReadFile(m_track), m_trackBytes);
    EXPECT_FALSE(Modified());
}

// With unsaved edits, the question comes before any file dialog. No stops there, so no file dialog
// opens and no file is written.
TEST_F(LrcCommandsTest, ExportAfterEditsAsksAndExportsOnlyWhatTheTrackHolds)
{
    TypeIntoCell(0, 1, "Edited");
    const std::string lrc = TrackPath("song.lrc");

    MessageBoxSeen seen;
    wxTEST_DIALOG(Command(ids::kExportLrc), ExpectMessage(wxID_NO, &seen)); // no dialog
    ExpectBox(seen,
              "The SYLT data was modified since it was last saved.\n"
              "If you continue, these changes will not be exported.\nContinue?",
              "Unsaved changes", wxYES_NO, wxICON_QUESTION);
    EXPECT_FALSE(fs::exists(lrc));

    // Yes goes on to the file dialog, but the export is made from the frame stored in the track.
    // The table edit therefore stays in the cell and stays unsaved.
    wxTEST_DIALOG(Command(ids::kExportLrc), ExpectMessage(wxID_YES), ExpectFileDialog(lrc));
    EXPECT_EQ(ReadFile(lrc), kExampleLrc) << "the edit is not in the export";
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Grid()->GetCellValue(0, 1), "Edited");
}

TEST_F(LrcCommandsTest, ExportToAnotherNameWritesThatFileOnly)
{
    fs::create_directory(m_dir.path() / "out");
    const std::string chosen = TrackPath("out/other name.lrc");
    wxTEST_DIALOG(Command(ids::kExportLrc), ExpectFileDialog(chosen));
    EXPECT_EQ(ReadFile(chosen), kExampleLrc);
    EXPECT_FALSE(fs::exists(TrackPath("song.lrc")));
    // The chosen folder holds exactly one entry, so the export wrote nothing beside the file it
    // was asked for.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path() / "out"), fs::directory_iterator()),
              1);
}

struct ExportFailureCase {
    const char* name;
    std::string tag;
    const char* message;
};

void PrintTo(const ExportFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// The three failure kinds: no tag at all, a tag without SYLT, and a SYLT frame whose last entry
// has no terminator and no time stamp.
const ExportFailureCase kExportFailureCases[] = {
    {"NoTag", "", "This track has no ID3 tag"},
    {"NoSyltFrame", Tag(3, 0, Frame(3, "TIT2", TextBody("Song"))),
     "This track has no SYLT frame in its ID3 tag"},
    {"InvalidSyltFrame", Tag(3, 0, Frame(3, "SYLT", SyltBody({{"\nfine", 1000}}) + "cut")),
     "This track has an invalid SYLT frame,\nor there is insufficient memory for conversion"},
};

class ExportFailureTest : public EditorSession,
                          public ::testing::WithParamInterface<ExportFailureCase> {};

TEST_P(ExportFailureTest, TrackWithoutLyricsCreatesNoFile)
{
    // Each of these tracks shows a notice box as it opens, so it is opened through the helper that
    // expects that notice.
    const std::string track = MakeTrack("bare.mp3", GetParam().tag);
    MessageBoxSeen notice;
    OpenWithNotice(track, &notice);
    const std::string lrc = TrackPath("bare.lrc");

    MessageBoxSeen seen;
    // The error comes only after a path has been chosen, and no output file is created: the folder
    // holds only the track.
    wxTEST_DIALOG(Command(ids::kExportLrc), ExpectFileDialog(lrc), ExpectMessage(wxID_OK, &seen));
    ExpectBox(seen, GetParam().message, "Error", wxOK, wxICON_ERROR);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1)
        << "only the track";
}

INSTANTIATE_TEST_SUITE_P(Tracks, ExportFailureTest, ::testing::ValuesIn(kExportFailureCases),
                         [](const ::testing::TestParamInfo<ExportFailureCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LrcCommandsTest, ExportThatCannotCreateItsFileSaysSoAndLeavesNothing)
{
    // The chosen folder is gone by the time the file is written.
    fs::create_directory(m_dir.path() / "out");
    // The export target sits in a folder that is removed once the file dialog has answered.
    const std::string lrc = TrackPath("out/song.lrc");

    MessageBoxSeen seen;
    wxTEST_DIALOG(Command(ids::kExportLrc),
                  ExpectFileDialogThenRemove(lrc, (m_dir.path() / "out").string()),
                  ExpectMessage(wxID_OK, &seen));
    ExpectBox(seen, "Error creating output file \"" + lrc + "\".", "Error", wxOK, wxICON_ERROR);
    // The removed folder is not recreated by the failed write.
    EXPECT_FALSE(fs::exists(m_dir.path() / "out"));
    EXPECT_EQ(ReadFile(m_track), m_trackBytes);
}

// Only the caption is checked. The point is that the track's bytes are unchanged after being
// offered as the export target.
TEST_F(LrcCommandsTest, ExportOfTheTrackOntoItselfIsRefused)
{
    MessageBoxSeen seen;
    wxTEST_DIALOG(Command(ids::kExportLrc), ExpectFileDialog(m_track),
                  ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_EQ(ReadFile(m_track), m_trackBytes);
}

// ---------------------------------------------------------------------------
// Files dropped on the window.

TEST_F(LrcCommandsTest, DroppingAnLrcImportsItAndAnMp3OpensItAfterTheQuestion)
{
    // The drop is simulated by calling OnDropFiles directly, so no drag-and-drop takes place.
    auto* target = dynamic_cast<wxFileDropTarget*>(m_editor->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const auto drop = [&](const std::string& path) {
        wxArrayString files;
        files.Add(wxString::FromUTF8(path));
        return target->OnDropFiles(10, 10, files);
    };

    // The extension is in capitals here, as ".MP3" is below, so file kinds are recognised
    // regardless of letter case.
    const std::string lrc = TrackPath("Lyrics.LRC");
    WriteFile(lrc, "[00:01.00]One\n");
    EXPECT_TRUE(drop(lrc)); // no dialog
    EXPECT_EQ(TableRows(), WithEntryRow({{"00:01.00", "One"}}));
    EXPECT_TRUE(Modified());

    const std::string other = MakeTrack("other.MP3", Tag(3, 0, Frame(3, "SYLT", SyltBody({{"\nOther", 500}}))));
    MessageBoxSeen seen;
    // The table was modified by the drop above, so an MP3 drop asks first. Cancel makes the drop
    // return false and keeps the current track.
    wxTEST_DIALOG(EXPECT_FALSE(drop(other)), ExpectMessage(wxID_CANCEL, &seen));
    EXPECT_EQ(seen.message, kUnsavedMessage);
    EXPECT_EQ(TrackFile().utf8_string(), m_track);

    // No discards the changes and opens the dropped track. Its 500 ms entry shows as "00:00.50".
    wxTEST_DIALOG(EXPECT_TRUE(drop(other)), ExpectMessage(wxID_NO));
    EXPECT_EQ(TrackFile().utf8_string(), other);
    EXPECT_EQ(TableRows(), WithEntryRow({{"00:00.50", "Other"}}));
    EXPECT_FALSE(Modified());

    // A file of another kind is refused without opening anything.
    EXPECT_FALSE(drop(TrackPath("notes.txt"))) << "other files are not taken";
}

// ---------------------------------------------------------------------------
// Without a track.

using LrcWithoutTrackTest = EditorSession;

// With no track open, both commands show only the no-track box. The table's rows and the unchanged
// flag survive.
TEST_F(LrcWithoutTrackTest, ImportAndExportSayItAndOpenNoDialog)
{
    FillTable(WithEntryRow(ExampleRows()));
    for (int id : {ids::kImportLrc, ids::kExportLrc}) {
        SCOPED_TRACE(id);
        MessageBoxSeen seen;
        wxTEST_DIALOG(Command(id), ExpectMessage(wxID_OK, &seen));
        ExpectBox(seen, kNoTrackMessage, kNoTrackCaption, wxOK, wxICON_INFORMATION);
        EXPECT_EQ(TableRows(), WithEntryRow(ExampleRows()));
        EXPECT_FALSE(Modified());
    }
}

} // namespace
} // namespace karvel::testing
