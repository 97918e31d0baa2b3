// Window and command identifiers of the main window. The program's own are
// below 4999; the standard commands use the toolkit's stock numbers.
#pragma once

#include <wx/defs.h>

namespace karvel::ids {

enum : int {
    kImportLrc = 1000,
    kExportLrc = 1001,
    kClearTable = 1002,
    kVerify = 1003,
    kPlayButton = 1004,
    kPauseButton = 1005,
    kSlider = 1006,
    kMediaCtrl = 1100,
    kTimer = 1101,
    kInsertRow = 1103, // context menu of the table
    kDeleteRow = 1104,
    kClearTimeStamps = 1105,
    kAddOffset = 1106,
    // Timing aids: the Playback menu, nudging, undo and redo.
    kPlayMenu = 1200,
    kPauseMenu = 1201,
    kPlayFromRow = 1202,        // the cursor row (Playback menu)
    kPlayFromContextRow = 1203, // the context menu's row
    kStepBack = 1204,
    kStepForward = 1205,
    kSpeed50 = 1206,
    kSpeed75 = 1207,
    kSpeed100 = 1208,
    kUndo = 1210,
    kRedo = 1211,
    kNudgeEarlier = 1212,
    kNudgeLater = 1213,
    kNudgeEarlierFine = 1214,
    kNudgeLaterFine = 1215,
    kUsltOnSave = 1110, // Options menu
    // File > Recent tracks: the submenu, its eight entries, the empty list.
    kRecentTracks = 1300,
    kRecentTrack1 = 1301,
    kRecentTrackLast = kRecentTrack1 + 7,
    kNoRecentTracks = 1309,
    kOpen = wxID_OPEN,       // 5000
    kCloseTrack = wxID_CLOSE, // 5001
    kSave = wxID_SAVE,       // 5003
    kSaveAs = wxID_SAVEAS,   // 5004
    kExit = wxID_EXIT,       // 5006
    kUserGuide = wxID_HELP,  // 5009
    kAbout = wxID_ABOUT,     // 5014
    kTips = 5019,
};

static_assert(kOpen == 5000 && kCloseTrack == 5001 && kSave == 5003 && kSaveAs == 5004 &&
                  kExit == 5006 && kUserGuide == 5009 && kAbout == 5014,
              "stock identifiers of the toolkit");

} // namespace karvel::ids
