// Opening and saving tracks in the real window: what the table shows for
// each kind of tag, the title, the file dialogs, saving and reopening,
// Save as, saves that must fail without touching the track, and the
// unsaved-changes question before Open and before the window closes.
#include "editor_session.h"
#include "fault_injection.h"

#include "sylt.h"
#include "track_file.h"
#include "uslt_lyrics.h"

#include <filesystem>
#include <functional>

namespace karvel::testing {
namespace {

namespace fs = std::filesystem;

// The rows stored in a track, read back by the engine.
Rows StoredRows(const std::string& path)
{
    // Reports a failure when the track does not load, but still returns whatever rows the lrc text
    // holds.
    const TrackLyrics lyrics = ReadTrackLyrics(path, kLrcTableLayout);
    EXPECT_EQ(lyrics.status, LoadStatus::Loaded) << path;
    return RowsFromTableLrc(lyrics.lrc);
}

bool EndsWith(const std::string& bytes, const std::string& tail)
{
    // The size check comes first so that the subtraction in compare() cannot wrap around.
    return bytes.size() >= tail.size() &&
           bytes.compare(bytes.size() - tail.size(), tail.size(), tail) == 0;
}

// ---------------------------------------------------------------------------
// Opening: the table for each kind of track.

struct OpenCase {
    const char* name;
    std::string tag;    // in front of the fixture audio
    const char* notice; // the Notice box, or nullptr for none
    // The entry row is not included; WithEntryRow adds it when the rows are compared.
    Rows rows;          // without the entry row
};

void PrintTo(const OpenCase& c, std::ostream* os)
{
    *os << c.name;
}

// A version 2.4 frame with syncsafe sizes must read like the version 2.3 example. An entry with
// kSyltNoTime shows an empty time cell, and 2000 ms shows as "00:02.00".
const OpenCase kOpenCases[] = {
    {"WorkedExample", ExampleTag(), nullptr, ExampleRows()},
    {"Version24SyncsafeSizes",
     Tag(4, 0, Frame(4, "SYLT", ExampleSyltBody(), /*syncsafeSize=*/true)), nullptr,
     ExampleRows()},
    {"EntryWithoutTimeGivesEmptyTimeCell",
     Tag(3, 0, Frame(3, "SYLT", SyltBody({{"\nA", kSyltNoTime}, {"\nB", 2000}}))), nullptr,
     {{"", "A"}, {"00:02.00", "B"}}},
    {"NoTag", "", "This track has no ID3 tag", {}},
    {"NoSyltFrame", Tag(3, 0, Frame(3, "TIT2", TextBody("Song"))),
     "This track has no SYLT frame in its ID3 tag", {}},
    {"InvalidSyltFrame",
     // The last entry has no terminator and no time stamp.
     Tag(3, 0, Frame(3, "SYLT", SyltBody({{"\nfine", 1000}}) + "cut")),
     "This track has an invalid SYLT frame,\nor there is insufficient memory for conversion", {}},
};

class OpenTest : public EditorSession, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTest, FillsTheTableOrShowsTheNoticeWithAnEmptyTable)
{
    const OpenCase& c = GetParam();
    const std::string path = MakeTrack("track.mp3", c.tag);
    // Whatever the table held before is replaced.
    FillTable({{"00:00.01", "old"}, {"", "junk"}, {"09:00.00", ""}, {"", ""}});

    // Tracks without usable lyrics show a Notice box and leave only the entry row.
    if (c.notice != nullptr) {
        MessageBoxSeen seen;
        OpenWithNotice(path, &seen);
        ExpectBox(seen, c.notice, "Notice", wxOK, wxICON_INFORMATION);
    } else {
        Open(path);
    }

    EXPECT_EQ(TableRows(), WithEntryRow(c.rows));
    EXPECT_EQ(TrackFile().utf8_string(), path);
    EXPECT_EQ(TrackFolder().utf8_string(), m_dir.path().string());
    EXPECT_EQ(m_editor->GetTitle(), "Karvel Editor - track.mp3");
    EXPECT_FALSE(Modified());
}

INSTANTIATE_TEST_SUITE_P(Tracks, OpenTest, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& info) {
                             return std::string(info.param.name);
                         });

using OpenSaveTest = EditorSession;

// A track without SYLT whose USLT frame holds LRC: the offer, answered Yes
// (the rows, a change to save) and No (an empty table, no change).
TEST_F(OpenSaveTest, OffersTimedLyricsFromTheUsltFrame)
{
    // The USLT text is LRC-shaped, with a word stamp inside the first line.
    const std::string tag = Tag(
        3, 0, Frame(3, "USLT", UsltBodyBytes("[00:01.00]Hello <00:01.50>world\n[00:03.00]Next")));
    // Each answer gets its own track file.
    for (const int answer : {wxID_YES, wxID_NO}) {
        SCOPED_TRACE(answer == wxID_YES ? "Yes" : "No");
        const std::string path = MakeTrack(answer == wxID_YES ? "yes.mp3" : "no.mp3", tag);
        MessageBoxSeen seen;
        wxTEST_DIALOG(Command(ids::kOpen), ExpectFileDialog(path), ExpectMessage(answer, &seen));
        ExpectBox(seen,
                  "This track holds timed lyrics in its plain-lyrics frame. Load them into the table?",
                  "Question", wxYES_NO, wxICON_QUESTION);
        if (answer == wxID_YES) {
            EXPECT_EQ(TableRows(),
                      WithEntryRow({{"00:01.00", "Hello"}, {"00:01.50", " world"}, {"00:03.00", "Next"}}));
            EXPECT_TRUE(Modified());
        } else {
            // No loads nothing from the USLT frame, so the table holds only the entry row and
            // nothing counts as changed.
            EXPECT_EQ(TableRows(), WithEntryRow({}));
            EXPECT_FALSE(Modified());
        }
        // The flag is reset so that the next Open, in the No pass, is not preceded by the
        // unsaved-changes question.
        Modified() = false;
    }
}

TEST_F(OpenSaveTest, TrackThatCannotBeReadLeavesAnEmptyTable)
{
    FillTable(WithEntryRow(ExampleRows()));
    // The path is set directly instead of through Open, so the load runs against a file that does
    // not exist.
    TrackFile() = wxString::FromUTF8(TrackPath("missing.mp3"));
    MessageBoxSeen seen;
    // The load returns false, shows the error, and still empties the table that held the example
    // rows.
    wxTEST_DIALOG(EXPECT_FALSE(EditorPeer::RunLoadLyrics(m_editor)), ExpectMessage(wxID_OK, &seen));
    ExpectBox(seen, "Failure opening the file", "Error", wxOK, wxICON_ERROR);
    EXPECT_EQ(TableRows(), WithEntryRow({}));
    TrackFile().clear();
}

TEST_F(OpenSaveTest, TitleShowsTheFileNamePart)
{
    struct Case {
        const char* trackFile;
        const char* title;
    };
    const Case cases[] = {
        {"", "Karvel Editor"},
        {"/music/a b.mp3", "Karvel Editor - a b.mp3"},
        {"/music/album/Grüße.mp3", "Karvel Editor - Grüße.mp3"},
        {"song.mp3", "Karvel Editor - song.mp3"}, // no separator: the whole path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trackFile);
        TrackFile() = wxString::FromUTF8(c.trackFile);
        EditorPeer::RunUpdateTitle(m_editor);
        EXPECT_EQ(m_editor->GetTitle().utf8_string(), c.title);
    }
    // Restores the no-track state after the direct assignments above.
    TrackFile().clear();
}

TEST_F(OpenSaveTest, OpenDialogStartsInTheLastFolderAndCancellingChangesNothing)
{
    fs::create_directory(m_dir.path() / "first");
    const std::string first = MakeTrack("first/one.mp3", ExampleTag());
    const std::string second = MakeTrack("two.mp3", "");

    FileDialogSeen seen;
    wxTEST_DIALOG(Command(ids::kOpen), ExpectFileDialog(first, &seen));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.message, "Open file...");
    EXPECT_EQ(seen.wildcard, kTrackWildcard);
    EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_SAVE), wxFD_OPEN);
    EXPECT_TRUE(seen.style & wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(seen.parent, m_editor);
    // The remembered folder follows the track that was opened.
    EXPECT_EQ(TrackFolder().utf8_string(), (m_dir.path() / "first").string());

    FileDialogSeen again;
    // An empty answer cancels. The dialog still starts in the remembered folder, and the track,
    // table and title stay as they were.
    wxTEST_DIALOG(Command(ids::kOpen), ExpectFileDialog("", &again)); // cancelled
    EXPECT_EQ(again.directory.utf8_string(), (m_dir.path() / "first").string());
    EXPECT_EQ(TrackFile().utf8_string(), first);
    EXPECT_EQ(TableRows(), WithEntryRow(ExampleRows()));
    EXPECT_EQ(m_editor->GetTitle(), "Karvel Editor - one.mp3");

    // Opening a track without lyrics after one with lyrics empties the table.
    MessageBoxSeen notice;
    // Opening a tagless track after one with lyrics shows the notice, empties the table, and moves
    // the folder on.
    OpenWithNotice(second, &notice);
    EXPECT_EQ(notice.message, "This track has no ID3 tag");
    EXPECT_EQ(TableRows(), WithEntryRow({}));
    EXPECT_EQ(TrackFolder().utf8_string(), m_dir.path().string());
}

// ---------------------------------------------------------------------------
// Lyrics in every text encoding show as the right characters, and a save
// writes the same characters back.

struct EncodingCase {
    const char* name;
    std::string syltBody;
};

void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << c.name;
}

// The SYLT header fields for an encoding: encoding, language, stamp format
// (milliseconds), content type (lyrics).
std::string SyltHeader(char encoding)
{
    // std::string(1, encoding) keeps an encoding byte of zero, which a string literal would end
    // at.
    return std::string(1, encoding) + "eng" + B("\x02") + B("\x01");
}

// Each case stores the same two entries in a different text encoding. Only the first entry begins
// with a line feed, so the second one shows as a glued syllable.
const EncodingCase kEncodingCases[] = {
    {"Latin1",
     SyltHeader(0) +
         B("\x00") +                        // descriptor: empty
         B("\nGr\xFC\xDF" "e\x00") + Be32(1000) + // "Grüße" in ISO-8859-1
         B("\xB5m\x00") + Be32(2000)},           // "µm"
    {"Utf16WithByteOrderMark",
     SyltHeader(1) +
         B("\xFF\xFE\x00\x00") +                                  // descriptor: BOM, empty
         B("\xFF\xFE\n\x00G\x00r\x00\xFC\x00\xDF\x00" "e\x00\x00\x00") + Be32(1000) + // "Grüße"
         B("\xFF\xFE\x16\x4E\x4C\x75\x00\x00") + Be32(2000)},     // U+4E16 U+754C
    {"Utf16BigEndian",
     SyltHeader(2) +
         B("\x00\x00") +                                              // descriptor: empty
         B("\x00\n\x00G\x00r\x00\xFC\x00\xDF\x00" "e\x00\x00") + Be32(1000) +
         B("\x4E\x16\x75\x4C\x00\x00") + Be32(2000)},
    {"Utf8",
     SyltHeader(3) +
         B("\x00") +
         "\nGr\xC3\xBC\xC3\x9F" "e" + B("\x00") + Be32(1000) +
         "\xE4\xB8\x96\xE7\x95\x8C" + B("\x00") + Be32(2000)},
};

class EncodingTest : public EditorSession, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(EncodingTest, CellsShowTheCharactersAndASaveKeepsThem)
{
    // The Latin-1 case cannot hold the characters used in the other cases, so its second row
    // carries different text.
    const bool latin1 = std::string(GetParam().name) == "Latin1";
    const Rows rows = {{"00:01.00", "Grüße"}, {"00:02.00", latin1 ? "_µm" : "_世界"}};
    const std::string path =
        MakeTrack("Lied für dich.mp3", Tag(3, 0, Frame(3, "SYLT", GetParam().syltBody)));

    Open(path);
    EXPECT_EQ(m_editor->GetTitle(), wxString::FromUTF8("Karvel Editor - Lied für dich.mp3"));
    EXPECT_EQ(TableRows(), WithEntryRow(rows));
    // Comparing against a wide literal checks the cell's characters themselves, not only a UTF-8
    // round trip.
    EXPECT_EQ(Grid()->GetCellValue(0, 1), wxString(L"Gr\u00FC\u00DFe"));

    Command(ids::kSave);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(StoredRows(path), rows);
    // The audio after the tag must come through the save unchanged.
    EXPECT_TRUE(EndsWith(ReadFile(path), ToneAudio())) << "the audio is copied unchanged";
}

INSTANTIATE_TEST_SUITE_P(Encodings, EncodingTest, ::testing::ValuesIn(kEncodingCases),
                         [](const ::testing::TestParamInfo<EncodingCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Saving.

TEST_F(OpenSaveTest, EditedTableIsSavedAndReopensAsSaved)
{
    const std::string path = MakeTrack("song.mp3", ExampleTag());
    Open(path);

    TypeIntoCell(1, 1, "_LO");
    // Row 4 is the entry row after the four example rows. Typing into it appends a new entry row
    // beneath.
    TypeIntoCell(4, 0, "00:16.00"); // the entry row: a new one is appended
    TypeIntoCell(4, 1, "Привет, мир");
    TypeIntoCell(2, 0, " 00:13.10 "); // spaces around a time are dropped by the save
    ASSERT_TRUE(Modified());
    // The fourth example row shows with the line-start marker, "#- yes", as in the import rules.
    const Rows saved = {
        {"00:12.34", "Hel"},
        {"00:12.80", "_LO"},
        {"00:13.10", " world"},
        {"00:15.00", "#- yes"},
        {"00:16.00", "Привет, мир"},
    };

    Command(ids::kSave); // no dialog: the open track is written
    EXPECT_FALSE(Modified());
    EXPECT_EQ(TrackFile().utf8_string(), path);

    const TrackLyrics lyrics = ReadTrackLyrics(path, kLrcTableLayout);
    ASSERT_EQ(lyrics.status, LoadStatus::Loaded);
    EXPECT_EQ(RowsFromTableLrc(lyrics.lrc), saved);
    EXPECT_EQ(lyrics.title, "Song") << "the other frames are kept";
    EXPECT_TRUE(EndsWith(ReadFile(path), ToneAudio()));

    // The table is overwritten before reopening, so the rows compared next can only have come from
    // the file.
    FillTable({{"", "something else"}, {"", ""}});
    Open(path);
    EXPECT_EQ(TableRows(), WithEntryRow(saved));
    EXPECT_FALSE(Modified());
}

TEST_F(OpenSaveTest, SaveCommitsTheEditInProgress)
{
    const std::string path = MakeTrack("song.mp3", ExampleTag());
    Open(path);
    // The edit is left open in the cell editor, not committed.
    StartEditing(0, 1, "Changed");

    Command(ids::kSave);
    EXPECT_FALSE(Grid()->IsCellEditControlShown());
    EXPECT_FALSE(Modified());
    ASSERT_FALSE(StoredRows(path).empty());
    // The first stored row must hold the text that was still in the editor when Save ran.
    EXPECT_EQ(StoredRows(path)[0], (LyricRow{"00:12.34", "Changed"}));
}

// Options > Also write lyrics into USLT on save: off by default; checked, a
// save also stores the lyrics as line-level LRC in a USLT frame.
TEST_F(OpenSaveTest, UsltOnSaveOption)
{
    wxMenuBar* menus = m_editor->GetMenuBar();
    ASSERT_NE(menus->FindItem(ids::kUsltOnSave), nullptr);
    // The Options menu is expected second from the end of the menu bar.
    EXPECT_EQ(menus->GetMenuLabelText(menus->GetMenuCount() - 2), "Options");
    EXPECT_FALSE(menus->IsChecked(ids::kUsltOnSave));

    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked" : "not checked");
        menus->Check(ids::kUsltOnSave, checked);
        const std::string path = MakeTrack(checked ? "on.mp3" : "off.mp3", ExampleTag());
        Open(path);
        StartEditing(0, 1, "Changed");
        Command(ids::kSave);
        ASSERT_FALSE(Modified());
        const TrackLyrics read = ReadTrackLyrics(path, kLrcTableLayout);
        if (checked) {
            ASSERT_EQ(read.usltFrames.size(), 1u);
            EXPECT_TRUE(IsLrcShaped(read.usltFrames[0].text)) << read.usltFrames[0].text;
            // rfind(…, 0) == 0 is a starts-with test: the USLT text must begin with the edited
            // first line.
            EXPECT_EQ(read.usltFrames[0].text.rfind("[00:12.34]Changed", 0), 0u);
        } else {
            EXPECT_TRUE(read.usltFrames.empty());
        }
    }
    // Restores the default so the option does not stay checked in this window.
    menus->Check(ids::kUsltOnSave, false);
}

TEST_F(OpenSaveTest, AnEditCommittedByACommandDoesNotComeBackLater)
{
    const std::string first = MakeTrack("first.mp3", ExampleTag());
    const std::string second =
        MakeTrack("second.mp3", Tag(3, 0, Frame(3, "SYLT", SyltBody({{"\nOther", 500}}))));
    Open(first);
    StartEditing(0, 1, "Changed");
    Command(ids::kSave);
    ASSERT_FALSE(Modified());

    // Nothing was changed since the save: no question, and the text typed
    // into the first track does not land in the second.
    Open(second);
    EXPECT_EQ(TableRows(), WithEntryRow({{"00:00.50", "Other"}}));
    EXPECT_FALSE(Modified());
    // With nothing modified, the call returns true without showing a box. The text committed in
    // the first track does not reappear in the second.
    EXPECT_TRUE(EditorPeer::RunAskSaveChanges(m_editor));
    EXPECT_EQ(TableRows(), WithEntryRow({{"00:00.50", "Other"}}));
    EXPECT_FALSE(Modified());
}

TEST_F(OpenSaveTest, SaveAsWritesTheNewFileLeavesTheSourceAndLaterSavesGoThere)
{
    const std::string source = MakeTrack("a.mp3", ExampleTag());
    const std::string sourceBytes = ReadFile(source);
    fs::create_directory(m_dir.path() / "copies");
    const std::string target = TrackPath("copies/b.mp3");
    Open(source);
    TypeIntoCell(0, 1, "Hey");

    FileDialogSeen seen;
    wxTEST_DIALOG(Command(ids::kSaveAs), ExpectFileDialog(target, &seen));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.message, "Save file...");
    EXPECT_EQ(seen.wildcard, kTrackWildcard);
    EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_SAVE), wxFD_SAVE);
    EXPECT_TRUE(seen.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(seen.parent, m_editor);
    EXPECT_EQ(seen.directory.utf8_string(), m_dir.path().string());
    // Save as proposes the current track's file name, in the current folder.
    EXPECT_EQ(seen.filename, "a.mp3");

    // The source file stays byte for byte as it was; only the target gets the edit.
    EXPECT_EQ(ReadFile(source), sourceBytes) << "the source is left byte for byte";
    Rows expected = ExampleRows();
    expected[0].text = "Hey";
    EXPECT_EQ(StoredRows(target), expected);
    EXPECT_EQ(ReadTrackLyrics(target, kLrcTableLayout).title, "Song");
    EXPECT_TRUE(EndsWith(ReadFile(target), ToneAudio()));
    // After Save as, the target becomes the open track, with its folder and its title.
    EXPECT_EQ(TrackFile().utf8_string(), target);
    EXPECT_EQ(TrackFolder().utf8_string(), (m_dir.path() / "copies").string());
    EXPECT_EQ(m_editor->GetTitle(), "Karvel Editor - b.mp3");
    EXPECT_FALSE(Modified());

    TypeIntoCell(3, 1, "#- no");
    // A later Save writes the target without a dialog and still leaves the source alone.
    Command(ids::kSave); // no dialog now
    expected[3].text = "#- no";
    EXPECT_EQ(StoredRows(target), expected);
    EXPECT_EQ(ReadFile(source), sourceBytes);
}

TEST_F(OpenSaveTest, CancellingSaveAsChangesNothing)
{
    const std::string path = MakeTrack("a.mp3", ExampleTag());
    const std::string bytes = ReadFile(path);
    Open(path);
    TypeIntoCell(0, 1, "Hey");

    // The true argument selects Save as. Cancelling its dialog makes the call return false and
    // leaves every file and flag as it was.
    wxTEST_DIALOG(EXPECT_FALSE(EditorPeer::RunSaveTrack(m_editor, true)), ExpectFileDialog(""));
    EXPECT_EQ(TrackFile().utf8_string(), path);
    EXPECT_EQ(m_editor->GetTitle(), "Karvel Editor - a.mp3");
    EXPECT_TRUE(Modified());
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1);
}

struct InvalidStampCase {
    const char* name;
    Rows rows;
    const char* tag; // as the message shows it
};

void PrintTo(const InvalidStampCase& c, std::ostream* os)
{
    *os << c.name;
}

// The message shows the time after trimming, in square brackets for a row that starts a line or
// angle brackets for a "_" continuation. Only the first invalid row is reported.
const InvalidStampCase kInvalidStampCases[] = {
    {"SecondsNeedTwoParts", {{"1:05", "Hel"}}, "[1:05]"},
    {"ContinuationShowsAngleBrackets", {{"00:01.00", "a"}, {"1:2x.00", "_lo"}}, "<1:2x.00>"},
    {"TimeIsTrimmedFirst", {{"  1:05 ", "Hel"}}, "[1:05]"},
    {"FirstInvalidRowIsReported",
     {{"00:01.00", "a"}, {"bad", "b"}, {"worse", "c"}},
     "[bad]"},
    {"NothingAfterTheClosingBracket", {{"00:01.00]x", "a"}}, "[00:01.00]x]"},
};

class InvalidStampTest : public EditorSession,
                         public ::testing::WithParamInterface<InvalidStampCase> {};

TEST_P(InvalidStampTest, StopsTheSaveWithItsMessageAndLeavesTheTrack)
{
    const std::string path = MakeTrack("song.mp3", ExampleTag());
    const std::string bytes = ReadFile(path);
    Open(path);
    FillTable(WithEntryRow(GetParam().rows));
    // FillTable does not mark the table changed, so the flag is set by hand to make the save run.
    Modified() = true;

    MessageBoxSeen seen;
    wxTEST_DIALOG(Command(ids::kSave), ExpectMessage(wxID_OK, &seen));
    ExpectBox(seen, std::string("The time-stamp ") + GetParam().tag + kFormatHelp, "Error", wxOK,
              wxICON_ERROR);
    EXPECT_EQ(ReadFile(path), bytes);
    // No temporary file with the "mp$" ending is left beside the track.
    EXPECT_FALSE(fs::exists(TrackPath("song.mp$")));
    EXPECT_TRUE(Modified());
    EXPECT_EQ(TableRows(), WithEntryRow(GetParam().rows));
}

INSTANTIATE_TEST_SUITE_P(Rows, InvalidStampTest, ::testing::ValuesIn(kInvalidStampCases),
                         [](const ::testing::TestParamInfo<InvalidStampCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(OpenSaveTest, RowsWithoutTimeAreSavedAndTheNoticeFollows)
{
    const std::string path = MakeTrack("song.mp3", ExampleTag());
    Open(path);
    // The last, empty row is the entry row and is not stored, as the expectation at 1202 shows.
    FillTable({{"00:01.00", "a"}, {"", "no time"}, {"", " either"}, {"", ""}});
    Modified() = true;

    MessageBoxSeen seen;
    wxTEST_DIALOG(Command(ids::kSave), ExpectMessage(wxID_OK, &seen));
    // The caption is "Error", but the icon is the information one, and the save still counts as
    // done.
    ExpectBox(seen,
              "There are empty time-stamps in the table.\n"
              "Although the SYLT frame was saved, it is non-conforming.",
              "Error", wxOK, wxICON_INFORMATION);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(StoredRows(path), (Rows{{"00:01.00", "a"}, {"", "no time"}, {"", " either"}}));
}

TEST_F(OpenSaveTest, SavingAnEmptyTableRemovesTheLyricsAndKeepsTheOtherFrames)
{
    const std::string path = MakeTrack("song.mp3", ExampleTag());
    Open(path);
    // Clearing asks for confirmation, answered Yes. Saving the empty table then removes the SYLT
    // frame but keeps the title frame.
    wxTEST_DIALOG(Command(ids::kClearTable), ExpectMessage(wxID_YES));
    Command(ids::kSave);
    EXPECT_FALSE(Modified());
    const TrackLyrics lyrics = ReadTrackLyrics(path, kLrcTableLayout);
    EXPECT_EQ(lyrics.status, LoadStatus::NoSylt);
    EXPECT_EQ(lyrics.title, "Song");
    EXPECT_TRUE(EndsWith(ReadFile(path), ToneAudio()));
}

// ---------------------------------------------------------------------------
// Saves that fail: a clear message, the track byte for byte as it was, and
// the changes still marked as unsaved.

struct FailedSaveCase {
    const char* name;
    std::string tag;
    // Spoils the save after the track is open; returns the message expected.
    std::function<std::string(const std::string& track, const TempDir& dir)> spoil;
    // The save's open call that is refused (1 for its first; 0: none).
    int failingOpen = 0;
};

void PrintTo(const FailedSaveCase& c, std::ostream* os)
{
    *os << c.name;
}

// The first case fails before any write, because the tag claims more bytes than exist. The second
// refuses the open of the temporary file. The third removes the track itself.
const FailedSaveCase kFailedSaveCases[] = {
    {"TagClaimsMoreThanTheFile",
     std::string("ID3") + B("\x03\x00") + // identifier, version 2.3
         B("\x00") +                      // flags
         Syncsafe32(20000) +              // size: far past the end of the file
         Frame(3, "TIT2", TextBody("Song")) + Frame(3, "SYLT", ExampleSyltBody()),
     [](const std::string& track, const TempDir&) {
         return "The ID3 tag of \"" + track +
                "\" claims more bytes than the file holds, so its audio cannot be copied "
                "safely.\nThe track was not changed.";
     },
     0},
    {"TemporaryFileCannotBeCreated", ExampleTag(),
     [](const std::string&, const TempDir& dir) {
         return "Failed to create temporary file \"" + dir.File("song.mp$") + "\".";
     },
     2}, // the save's second open, that of its temporary file
    {"TrackGoneSinceOpening", ExampleTag(),
     [](const std::string& track, const TempDir&) {
         // The lambda both spoils the save and returns the message the save should show.
         fs::remove(track);
         return "Failed to open file \"" + track + "\".";
     },
     0},
};

class FailedSaveTest : public EditorSession,
                       public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSaveTest, ShowsTheReasonLeavesTheTrackAndKeepsTheChanges)
{
    const std::string path = MakeTrack("song.mp3", GetParam().tag);
    Open(path);
    EXPECT_EQ(TableRows(), WithEntryRow(ExampleRows()));
    TypeIntoCell(0, 1, "Changed");
    const std::string message = GetParam().spoil(path, m_dir);
    // Existence and bytes are recorded after spoiling, so a removed track must stay removed.
    const bool existed = fs::exists(path);
    const std::string bytes = ReadFile(path);

    MessageBoxSeen seen;
    {
        FaultPlan plan(GetParam().failingOpen, EACCES);
        // Only open calls are counted against failingOpen, and the refused one fails with EACCES.
        plan.OnlyKind(sys::Call::Open);
        wxTEST_DIALOG(EXPECT_FALSE(EditorPeer::RunSaveTrack(m_editor, false)),
                      ExpectMessage(wxID_OK, &seen));
    }
    ExpectBox(seen, message, "Error", wxOK, wxICON_ERROR);
    EXPECT_EQ(fs::exists(path), existed);
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_FALSE(fs::is_regular_file(TrackPath("song.mp$"))) << "no temporary file is left";
    // A failed save keeps the change unsaved, the same track open, and the typed text in its cell.
    EXPECT_TRUE(Modified());
    EXPECT_EQ(TrackFile().utf8_string(), path);
    EXPECT_EQ(Grid()->GetCellValue(0, 1), "Changed");
}

INSTANTIATE_TEST_SUITE_P(Spoilt, FailedSaveTest, ::testing::ValuesIn(kFailedSaveCases),
                         [](const ::testing::TestParamInfo<FailedSaveCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Commands that need an open track.

TEST_F(OpenSaveTest, CommandsWithoutATrackSayTheTrackIsMissingAndDoNothing)
{
    struct Case {
        const char* what;
        int id;
    };
    const Case cases[] = {
        {"Save", ids::kSave},
        {"Save as", ids::kSaveAs},
        {"Insert row", ids::kInsertRow},
        {"Delete row", ids::kDeleteRow},
        {"Clear time-stamps", ids::kClearTimeStamps},
        {"Add an offset", ids::kAddOffset},
    };
    const Rows rows = WithEntryRow({{"00:01.00", "a"}, {"00:02.00", "b"}});
    FillTable(rows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxSeen seen;
        // Only the message: a file or offset dialog would fail the test.
        wxTEST_DIALOG(ContextCommand(c.id, 0), ExpectMessage(wxID_OK, &seen));
        ExpectBox(seen, kNoTrackMessage, kNoTrackCaption, wxOK, wxICON_INFORMATION);
        EXPECT_EQ(TableRows(), rows);
        EXPECT_FALSE(Modified());
        EXPECT_EQ(m_editor->GetTitle(), "Karvel Editor");
    }

    // A committed cell edit: the value stays, but no row is added and
    // nothing counts as changed.
    MessageBoxSeen seen;
    wxTEST_DIALOG(ChangeCell(2, 1, "typed"), ExpectMessage(wxID_OK, &seen));
    ExpectBox(seen, kNoTrackMessage, kNoTrackCaption, wxOK, wxICON_INFORMATION);
    // Row 2 is the entry row. Without a track, editing it adds no new row, although the typed
    // value stays.
    EXPECT_EQ(Grid()->GetNumberRows(), 3);
    EXPECT_EQ(Grid()->GetCellValue(2, 1), "typed");
    EXPECT_FALSE(Modified());
}

TEST_F(OpenSaveTest, CheckTrackOpenIsSilentWithATrack)
{
    MessageBoxSeen seen;
    // With no track, the check returns false after the no-track box; with a track it returns true
    // and shows nothing.
    wxTEST_DIALOG(EXPECT_FALSE(EditorPeer::RunCheckTrackOpen(m_editor)),
                  ExpectMessage(wxID_OK, &seen));
    ExpectBox(seen, kNoTrackMessage, kNoTrackCaption, wxOK, wxICON_INFORMATION);

    Open(MakeTrack("song.mp3", ExampleTag()));
    EXPECT_TRUE(EditorPeer::RunCheckTrackOpen(m_editor)); // any box fails the test
}

// ---------------------------------------------------------------------------
// The unsaved-changes question before Open.

class AskBeforeOpenTest : public EditorSession {
protected:
    void SetUp() override
    {
        EditorSession::SetUp();
        // Stops here when the base SetUp failed, so no tracks are made in a broken session.
        if (HasFatalFailure()) {
            return;
        }
        m_first = MakeTrack("first.mp3", ExampleTag());
        m_firstBytes = ReadFile(m_first);
        m_second = MakeTrack("second.mp3",
                             Tag(3, 0, Frame(3, "SYLT", SyltBody({{"\nOther", 500}}))));
        // Each test starts with the first track open and one unsaved edit in row 0.
        Open(m_first);
        TypeIntoCell(0, 1, "Edited");
        ASSERT_TRUE(Modified());
        m_edited = ExampleRows();
        m_edited[0].text = "Edited";
    }

    std::string m_first, m_firstBytes, m_second;
    Rows m_edited;
};

TEST_F(AskBeforeOpenTest, NoThenCancelKeepsTheTableAndTheChanges)
{
    MessageBoxSeen seen;
    // No means the changes are not saved. Cancelling the file dialog that follows then keeps the
    // edits, the track and its bytes.
    wxTEST_DIALOG(Command(ids::kOpen), ExpectMessage(wxID_NO, &seen), ExpectFileDialog(""));
    ExpectBox(seen, kUnsavedMessage, "Unsaved changes", wxYES_NO | wxCANCEL, wxICON_QUESTION);
    EXPECT_EQ(TableRows(), WithEntryRow(m_edited));
    EXPECT_TRUE(Modified());
    EXPECT_EQ(TrackFile().utf8_string(), m_first);
    EXPECT_EQ(ReadFile(m_first), m_firstBytes);
}

TEST_F(AskBeforeOpenTest, NoDropsTheChangesForTheNextTrack)
{
    wxTEST_DIALOG(Command(ids::kOpen), ExpectMessage(wxID_NO), ExpectFileDialog(m_second));
    EXPECT_EQ(TableRows(), WithEntryRow({{"00:00.50", "Other"}}));
    EXPECT_FALSE(Modified());
    EXPECT_EQ(ReadFile(m_first), m_firstBytes);
}

TEST_F(AskBeforeOpenTest, YesSavesFirstThenOpens)
{
    wxTEST_DIALOG(Command(ids::kOpen), ExpectMessage(wxID_YES), ExpectFileDialog(m_second));
    // Yes writes the edited rows into the first track before the second one opens.
    EXPECT_EQ(StoredRows(m_first), m_edited);
    EXPECT_EQ(TrackFile().utf8_string(), m_second);
    EXPECT_EQ(TableRows(), WithEntryRow({{"00:00.50", "Other"}}));
    EXPECT_FALSE(Modified());
}

TEST_F(AskBeforeOpenTest, YesWithAFailingSaveStopsTheOpen)
{
    // Row 1 continues the line before it, so the invalid time shows in angle brackets. The failed
    // save stops the Open before any file dialog.
    TypeIntoCell(1, 0, "1:05");
    MessageBoxSeen error;
    // No file dialog follows the save's message.
    wxTEST_DIALOG(Command(ids::kOpen), ExpectMessage(wxID_YES), ExpectMessage(wxID_OK, &error));
    EXPECT_EQ(error.message.utf8_string(), std::string("The time-stamp <1:05>") + kFormatHelp);
    EXPECT_EQ(ReadFile(m_first), m_firstBytes);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(TrackFile().utf8_string(), m_first);
    EXPECT_EQ(Grid()->GetCellValue(0, 1), "Edited");
}

TEST_F(AskBeforeOpenTest, AnEditStillInTheCellCountsAsAChange)
{
    Command(ids::kSave);
    ASSERT_FALSE(Modified());
    // The text is still in the cell editor when Open asks. Answering No and cancelling the dialog
    // leaves it committed and marked as changed.
    StartEditing(2, 1, " there");
    wxTEST_DIALOG(Command(ids::kOpen), ExpectMessage(wxID_NO), ExpectFileDialog(""));
    EXPECT_EQ(Grid()->GetCellValue(2, 1), " there");
    EXPECT_TRUE(Modified());
}

TEST_F(AskBeforeOpenTest, NothingIsAskedAfterASave)
{
    Command(ids::kSave);
    // The save cleared the flag, so the file dialog is the only dialog.
    wxTEST_DIALOG(Command(ids::kOpen), ExpectFileDialog(m_second)); // the dialog only
    EXPECT_EQ(TrackFile().utf8_string(), m_second);
}

// ---------------------------------------------------------------------------
// The unsaved-changes question when the window closes.

class AskBeforeCloseTest : public AskBeforeOpenTest {
protected:
    // The settings file content expected when a close is stopped and nothing is stored.
    std::string SettingsBefore() const { return "[Settings]\ntip=-1\n"; }

    // Closes the window as its close box does.
    void CloseBox() { m_editor->Close(false); }

    // After the close has run its course: the window is still there and
    // not on its way out.
    bool WindowStillOpen()
    {
        // Flush() first, so a close that was allowed has had its deferred deletion run.
        Flush();
        // The window counts as open only if it is still listed, not being deleted, not queued for
        // deletion, and shown.
        return wxTopLevelWindows.Find(m_editor) != nullptr && !m_editor->IsBeingDeleted() &&
               !wxPendingDelete.Member(m_editor) && m_editor->IsShown();
    }
};

TEST_F(AskBeforeCloseTest, NoClosesWithoutSaving)
{
    MessageBoxSeen seen;
    wxTEST_DIALOG(CloseBox(), ExpectMessage(wxID_NO, &seen));
    ExpectBox(seen, kUnsavedMessage, "Unsaved changes", wxYES_NO | wxCANCEL, wxICON_QUESTION);
    ASSERT_TRUE(WindowGone());
    EXPECT_EQ(ReadFile(m_first), m_firstBytes);
    // Closing without saving still writes the settings.
    EXPECT_EQ(Stored("Position", "frame"), "500 400") << "the settings are written";
}

TEST_F(AskBeforeCloseTest, YesSavesThenCloses)
{
    wxTEST_DIALOG(CloseBox(), ExpectMessage(wxID_YES));
    ASSERT_TRUE(WindowGone());
    EXPECT_EQ(StoredRows(m_first), m_edited);
    EXPECT_EQ(Stored("Position", "frame"), "500 400");
}

TEST_F(AskBeforeCloseTest, YesWithAnInvalidTimeKeepsTheWindowOpen)
{
    // Row 3 starts a line, so its invalid time shows in square brackets. A failed save stops the
    // close and stores no settings.
    TypeIntoCell(3, 0, "later");
    MessageBoxSeen error;
    wxTEST_DIALOG(CloseBox(), ExpectMessage(wxID_YES), ExpectMessage(wxID_OK, &error));
    EXPECT_EQ(error.message.utf8_string(), std::string("The time-stamp [later]") + kFormatHelp);
    ASSERT_TRUE(WindowStillOpen());
    EXPECT_TRUE(Modified());
    EXPECT_EQ(ReadFile(m_first), m_firstBytes);
    EXPECT_EQ(ReadFile(SettingsPath()), SettingsBefore()) << "nothing is stored";
}

TEST_F(AskBeforeCloseTest, YesWithAFailingWriteKeepsTheWindowOpen)
{
    // The save's second open, that of its temporary file, fails.
    FaultPlan plan(2);
    plan.OnlyKind(sys::Call::Open);
    MessageBoxSeen error;
    wxTEST_DIALOG(CloseBox(), ExpectMessage(wxID_YES), ExpectMessage(wxID_OK, &error));
    EXPECT_EQ(error.message.utf8_string(),
              "Failed to create temporary file \"" + TrackPath("first.mp$") + "\".");
    ASSERT_TRUE(WindowStillOpen());
    EXPECT_TRUE(Modified());
    EXPECT_EQ(ReadFile(m_first), m_firstBytes);
    EXPECT_EQ(ReadFile(SettingsPath()), SettingsBefore());
}

} // namespace
} // namespace karvel::testing
