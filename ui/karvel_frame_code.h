// The main window's logic: the media control, the 100 ms timer, the editor
// state, and the handlers that give the commands their behaviour. Each group
// of handlers lives in a source file of its own: open_save.cpp,
// table_editing.cpp, verification.cpp, playback.cpp, lrc_commands.cpp,
// closing_help.cpp, timing_aids.cpp, undo_redo.cpp, table_columns.cpp.
#pragma once

#include "column_layout.h"
#include "cue_tracker.h"
#include "karvel_frame.h"
#include "lyric_rows.h"
#include "undo_history.h"

#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

class wxGridEvent;
class wxGridSizeEvent;
class wxKeyEvent;
class wxMenuEvent;
class wxMediaCtrl;
class wxMediaEvent;
class wxTimerEvent;

class KarvelFrameCode : public KarvelFrame {
public:
    KarvelFrameCode(const wxString& title, const wxSize& size);
    ~KarvelFrameCode() override;

    // Opens path as the track: the player loads it and the table shows its
    // lyrics. Any question about unsaved changes comes before. Also used at
    // start-up for a track named on the command line.
    bool OpenTrack(const wxString& path);

    // A file dropped on the window: an MP3 track is opened (after the
    // unsaved-changes question), an LRC file imported into the table.
    // False when nothing was done with it.
    bool DropFile(const wxString& path);

    // Stops playback as the commands that replace or close the table need
    // it: the media holds still, the clock and the table stop following it,
    // a lit row goes white, and the playback row shows the paused state at
    // once; the next Play starts from the slider as after Pause.
    void StopPlayback();

protected:
    // Closing the window (karvel_frame_code.cpp).
    void OnClose(wxCloseEvent& event) override;

    // Opening and saving (open_save.cpp).
    void OnOpen(wxCommandEvent& event) override;
    void OnSave(wxCommandEvent& event) override;
    void OnSaveAs(wxCommandEvent& event) override;
    bool LoadLyrics();
    void UpdateTitle();
    bool CheckTrackOpen();
    bool AskSaveChanges();
    // Stops playback, then asks the unsaved-changes question: what every
    // command that replaces or closes the track does first.
    bool StopAndAskSaveChanges();
    bool SaveTrack(bool saveAs);

    // Editing the table (table_editing.cpp).
    void OnCellChange(wxGridEvent& event) override;
    void OnCellRightClick(wxGridEvent& event) override;
    void OnClearTable(wxCommandEvent& event) override;
    void OnInsertRow(wxCommandEvent& event);
    void OnDeleteRow(wxCommandEvent& event);
    void OnClearTimeStamps(wxCommandEvent& event);
    void OnAddOffset(wxCommandEvent& event);
    // The context menu for m_contextRow; the caller owns it.
    wxMenu* CreateContextMenu() const;
    // Keeps an empty entry row below row, appending one when row is the last.
    void KeepEntryRowBelow(int row);
    // Shows the help text of a context-menu item in the status bar (the
    // frame looks help up only in the menu bar).
    void OnMenuHighlight(wxMenuEvent& event);

    // Verification (verification.cpp).
    void OnVerify(wxCommandEvent& event) override;

    // Playback (playback.cpp).
    void OnPlay(wxCommandEvent& event) override;
    void OnPause(wxCommandEvent& event) override;
    void OnSliderChanged(wxScrollEvent& event) override;
    void OnSliderTrack(wxScrollEvent& event) override;
    void OnMediaStop(wxMediaEvent& event);
    void OnMediaLoaded(wxMediaEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);
    // Writes "mm:ss.dd" of position (centiseconds; -1: the playback position)
    // into text and returns the centiseconds used.
    wxLongLong_t FormatTimeStamp(wxLongLong_t position, wxString& text);
    // Widens the time field, if need be, to show centiseconds in full.
    void FitTimeField(wxLongLong_t centiseconds);
    // Reads the track length and makes the position controls ready.
    void InitTrackPosition();
    // Gives the slider its range once a length that was unknown is known.
    void ReadLateTrackLength();
    // While playing, shows the playback position in the time field and on
    // the slider and returns it in centiseconds; 0 when not playing.
    wxLongLong_t UpdatePosition();
    // The pause that Pause and the media control's stop share: the position
    // is kept on the slider and the playback row shows the paused state.
    void EnterPausedState();
    // The cue search and one tick of the highlight (times in ms).
    void FindNextCue(wxLongLong_t time);
    void UpdateHighlight(wxLongLong_t time);
    // Paints a highlight change into the table.
    void ShowHighlightChange(const karvel::HighlightChange& change);
    // Writes the playback position into the cursor row's time cell.
    void StampCursorRow();
    // Runs the Edit or Playback menu item whose shortcut the key is; false
    // when it is none.
    bool RunMenuShortcut(const wxKeyEvent& event);
    // Starts playback at start (ms): the media, the clock, the playback row
    // and the cue search; used by Play and by playing from a row.
    void StartPlayback(wxLongLong_t start);
    // Before Play or playing from a row: ends a cell edit, reports a missing track
    // (false), and reads a length that was not known yet.
    bool ReadyToPlay();
    // After a seek to start (ms): the clock, the highlight and the cue search start over there.
    void FollowFrom(wxLongLong_t start);
    // The playback position in ms, from the clock the synctimer setting
    // chooses.
    wxLongLong_t PlaybackPosition();

    // Timing aids (timing_aids.cpp): the Playback menu, playing from a row,
    // steps while playing, speed, and nudging a stamp.
    void OnPlayMenu(wxCommandEvent& event);
    void OnPauseMenu(wxCommandEvent& event);
    void OnPlayFromRow(wxCommandEvent& event);
    void OnTimeCellDoubleClick(wxGridEvent& event);
    void OnStep(wxCommandEvent& event);
    void OnSpeed(wxCommandEvent& event);
    void OnNudge(wxCommandEvent& event);
    // Plays from the lead-in before the stamp of row (or of the nearest
    // stamped row above it; the start of the track when there is none).
    void PlayFromRow(int row);
    // Shows the speed in the status bar while it is not 100%.
    void ShowSpeed();

    // Undo and redo of table changes (undo_redo.cpp).
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    // Records the table as it is now as the change named action. Every
    // change passes here, so the time column is fitted here too: to the
    // time cell of changedRow when the change touched that row alone (a
    // stamp must not walk the table), else to the whole column.
    void RecordTableChange(const char* action, int changedRow = -1);
    // The table as loaded or emptied is a new document: no history; it
    // counts as saved unless m_modified says otherwise. The time column
    // is fitted to it.
    void ResetTableHistory();
    // Names the actions in the Undo and Redo items.
    void UpdateUndoMenu();

    // File > Recent tracks (recent_tracks_menu.cpp).
    void AddRecentMenu();
    void UpdateRecentMenu();
    // Puts path first in the list of recent tracks.
    void RememberTrack(const wxString& path);
    void OnRecentTrack(wxCommandEvent& event);

    // The columns' widths (table_columns.cpp): the lyrics column fills the
    // table's width, the time column fits its texts, a dragged width stays.
    void OnTableSize(wxSizeEvent& event);
    void OnColumnDragged(wxGridSizeEvent& event);
    // A double-click on a column's border gives it its automatic width back.
    void OnColumnAutoSize(wxGridSizeEvent& event);
    // Fits the time column to its label and every time cell (one walk).
    void FitTimeColumn();
    // Widens the time column if the time cell of row needs more room.
    void WidenTimeColumn(int row);
    // Gives the table the widths of m_columns for its present width.
    void ApplyColumnWidths();
    int TextWidth(const wxString& text, const wxFont& font) const;

    // LRC import and export (lrc_commands.cpp).
    void OnImportLrc(wxCommandEvent& event) override;
    void OnExportLrc(wxCommandEvent& event) override;
    // Replaces the table with the LRC file's lyrics; reports a failure.
    bool ImportLrcPath(const std::string& path);

    // Closing the track, leaving, and the Help menu (closing_help.cpp).
    void OnCloseTrack(wxCommandEvent& event) override;
    void OnExit(wxCommandEvent& event) override;
    void OnUserGuide(wxCommandEvent& event) override;
    void OnTips(wxCommandEvent& event) override;
    void OnAbout(wxCommandEvent& event) override;

    // The table as the document (table_rows.cpp).
    // Ends a cell edit in progress for a command. The change it commits
    // does not report a missing track: the command says so itself when it
    // needs one, so a command shows one message, not two.
    void CommitCellEdit();
    std::vector<karvel::LyricRow> TableRows() const;
    void EmptyTable();
    void InsertRowsAboveEntryRow(const std::vector<karvel::LyricRow>& rows);
    // Replaces a run of rows, as undo and redo give it.
    void ReplaceRows(const karvel::RowReplacement& replacement);

    wxMediaCtrl* m_mediaCtrl;
    wxTimer* m_timer;
    int m_contextRow = 0;
    wxString m_trackFile;
    wxString m_trackFolder;
    bool m_modified = false;
    bool m_inCellChange = false;
    wxLongLong_t m_trackLength = 0;
    bool m_playing = false;
    wxStopWatch m_stopWatch;
    // The next cue (cueRow, cueTime) and the fading highlight
    // (highlightRow, fadeSteps) of the current playback run.
    karvel::CueTracker m_cues;
    bool m_committingEdit = false; // CommitCellEdit is closing the editor

    // How the user guide is opened: the viewer the mailcap file names for
    // PDF, else the desktop's default opener (xdg-open). Neither is waited
    // for; tests replace both.
    wxString m_mailcapPath = "/etc/mailcap";
    std::function<bool(const wxString& file)> m_openDocument;
    // The media control was stopped (not paused): it must be paused before
    // a seek takes effect. Its state reads stopped only some time later.
    bool m_mediaStopped = false;
    // A seek was asked for and the media position has not reached it yet.
    bool m_seekPending = false;
    // The stopwatch clock: playback started at m_clockStartMs; the
    // stopwatch counts the wall time since, scaled by the speed.
    wxLongLong_t m_clockStartMs = 0;
    int m_speedPercent = 100;
    // The time field's width beside its text (its frame and padding).
    int m_timeFieldMargin = -1;
    karvel::UndoHistory m_history;
    wxMenu* m_recentMenu = nullptr;
    // Starts from the widths the layout gives the columns.
    karvel::ColumnLayout m_columns;
    int m_columnReleased = -1; // its width report after a double-click is no drag

private:
    void ConnectOwnHandlers(bool connect);
};
