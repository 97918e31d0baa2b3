/*
 * Builds the main window's widgets and connects their events. Menus come from the static entry
 * tables through BuildMenu. The toolbar, the lyrics grid and the playback row are then made and
 * laid out in one vertical sizer, and the status bar is added after the layout. ConnectHandlers
 * walks one list of connections, binding in the constructor and unbinding in the destructor. It
 * must therefore run after every widget it names exists.
 */
#include "karvel_frame.h"

#include "ids.h"
#include "pictures.h"

#include <wx/accel.h>
#include <wx/bmpbuttn.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/statusbr.h>
#include <wx/stockitem.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

using namespace karvel;

namespace {

// One menu line. A separator uses wxID_SEPARATOR with a null label and help; BuildMenu tests the
// id first, so those null strings are never read.
struct MenuEntry {
    int id;
    const char* label; // with the accelerator after a tab, if any
    const char* help;
    wxItemKind kind = wxITEM_NORMAL;
};

// Entries are listed in menu order. An empty help string stays empty in the status bar because
// every item is built as an ExactHelpMenuItem.
const MenuEntry kFileMenu[] = {
    {ids::kOpen, "&Open\tCtrl+O", "Open an MP3 track to edit its SYLT frame"},
    {ids::kSave, "&Save\tCtrl+S", "Save the MP3 track (save the new SYLT frame)"},
    {ids::kSaveAs, "Save &as...\tCtrl+Shift+S", ""},
    {ids::kCloseTrack, "C&lose", "Close the MP3 track"},
    {wxID_SEPARATOR, nullptr, nullptr},
    {ids::kImportLrc, "&Import SYLT from LRC", "Read an LRC file and list it in the table."},
    {ids::kExportLrc, "&Export SYLT to LRC...",
     "Export the SYLT data (as it currently exists in the track) to an LRC file"},
    {wxID_SEPARATOR, nullptr, nullptr},
    {ids::kExit, "Exit\tAlt+F4", "Quit the program"},
};

const MenuEntry kEditMenu[] = {
    {ids::kClearTable, "Clear complete table", "Erase the complete table"},
    {ids::kVerify, "&Verify SYLT table", "Check that the SYLT data is correct"},
    {wxID_SEPARATOR, nullptr, nullptr},
    // The code side names the action in these labels as the table changes.
    {ids::kUndo, "&Undo\tCtrl+Z", "Take back the last change to the table"},
    {ids::kRedo, "&Redo\tCtrl+Y", "Make the change taken back again"},
    {wxID_SEPARATOR, nullptr, nullptr},
    {ids::kNudgeEarlier, "Stamp &earlier by 0.1 s\tAlt+Down",
     "Move the time-stamp of the cursor row 100 ms earlier"},
    {ids::kNudgeLater, "Stamp &later by 0.1 s\tAlt+Up",
     "Move the time-stamp of the cursor row 100 ms later"},
    {ids::kNudgeEarlierFine, "Stamp earlier by 0.01 s\tAlt+Shift+Down",
     "Move the time-stamp of the cursor row 10 ms earlier"},
    {ids::kNudgeLaterFine, "Stamp later by 0.01 s\tAlt+Shift+Up",
     "Move the time-stamp of the cursor row 10 ms later"},
};

// The three speed entries are consecutive radio items, so they form one group in which checking
// one clears the others.
const MenuEntry kPlaybackMenu[] = {
    {ids::kPlayMenu, "&Play\tF5", "Play the track from the slider position"},
    {ids::kPauseMenu, "P&ause\tF6", "Pause playback"},
    {ids::kPlayFromRow, "Play from &here\tF7",
     "Play from a little before the time-stamp of the cursor row"},
    {wxID_SEPARATOR, nullptr, nullptr},
    {ids::kStepBack, "Step &back\tAlt+Left", "Jump back a few seconds"},
    {ids::kStepForward, "Step &forward\tAlt+Right", "Jump ahead a few seconds"},
    {wxID_SEPARATOR, nullptr, nullptr},
    {ids::kSpeed50, "Speed 50%", "Play at half speed", wxITEM_RADIO},
    {ids::kSpeed75, "Speed 75%", "Play at three quarters of the speed", wxITEM_RADIO},
    {ids::kSpeed100, "Speed 100%", "Play at normal speed", wxITEM_RADIO},
};

const MenuEntry kHelpMenu[] = {
    {ids::kUserGuide, "&User Guide\tF1", "Open the manual"},
    {ids::kTips, "&Tips...", "Show the \"tip of the day\" dialog"},
    {ids::kAbout, "&About", "Display version information, web-site link and copyright."},
};

// A menu item whose help text is exactly the one given: the toolkit fills an
// empty help text of a stock identifier with its own stock help, but
// "Save as..." is meant to show nothing in the status bar.
class ExactHelpMenuItem : public wxMenuItem {
public:
    ExactHelpMenuItem(wxMenu* menu, int id, const wxString& label, const wxString& help,
                      wxItemKind kind)
        : wxMenuItem(menu, id, label, help, kind)
    {
        // Set again after the base constructor has run, so any stock help it filled in for an
        // empty text is overwritten with the text given.
        m_help = help;
    }
};

template <size_t N>
wxMenu* BuildMenu(const MenuEntry (&entries)[N])
{
    auto* menu = new wxMenu();
    for (const MenuEntry& e : entries) {
        if (e.id == wxID_SEPARATOR) {
            menu->AppendSeparator();
        } else {
            // GTK gives a stock identifier without an accelerator of its own
            // the stock one (Ctrl+W for Close). Created under a plain
            // identifier, the item gets none; its real one is set after.
            const wxString label = wxString::FromUTF8(e.label);
            // Example: Close (wxID_CLOSE, label "C&lose", no tab) is built under wxID_ANY and
            // renumbered. Exit carries Alt+F4 and is built under wxID_EXIT directly.
            const bool plainFirst = wxIsStockID(e.id) && !label.Contains("\t");
            auto* item = new ExactHelpMenuItem(menu, plainFirst ? wxID_ANY : e.id, label,
                                               wxString::FromUTF8(e.help), e.kind);
            menu->Append(item);
            if (plainFirst) {
                // The item is renumbered only after Append, so its command event still carries the
                // stock identifier that ConnectHandlers binds to.
                item->SetId(e.id);
            }
        }
    }
    // The caller takes the new menu; CreateMenus hands each one to the menu bar with Append.
    return menu;
}

// Binds or unbinds one handler, so construction and destruction walk the
// same list of connections.
template <typename Tag, typename Method>
void Wire(bool connect, wxEvtHandler* source, const Tag& type, Method method, KarvelFrame* frame,
          int id = wxID_ANY)
{
    // Unbind only finds a connection made with the same event type, method, handler object and
    // identifier, which is why both directions go through this one call.
    if (connect) {
        source->Bind(type, method, frame, id);
    } else {
        source->Unbind(type, method, frame, id);
    }
}

} // namespace

KarvelFrame::KarvelFrame(const wxString& title, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size,
              wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL, "frame")
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    CreateMenus();
    CreateToolBarTools();

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    // The grid must exist before mainSizer takes it, and ConnectHandlers later binds to it as an
    // event source.
    CreateLyricsTable();
    mainSizer->Add(m_grid, 1, wxALL | wxEXPAND, 5);
    m_staticLine = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxLI_HORIZONTAL, "staticLine");
    mainSizer->Add(m_staticLine, 0, wxEXPAND | wxALL, 5);
    // CreatePlaybackRow returns a sizer not yet attached to anything; adding it here makes the
    // main sizer its owner.
    mainSizer->Add(CreatePlaybackRow(), 0, wxEXPAND, 5);
    SetSizer(mainSizer);
    Layout();

    m_statusBar = CreateStatusBar(1, wxSTB_SIZEGRIP, wxID_ANY, "status_line");

    // This runs last because it binds on m_grid, the two buttons and the slider, which all exist
    // by now.
    ConnectHandlers(true);
}

KarvelFrame::~KarvelFrame()
{
    // Undoes the same connections the constructor made, with the same arguments.
    ConnectHandlers(false);
}

void KarvelFrame::CreateMenus()
{
    m_menubar = new wxMenuBar(0);
    m_fileMenu = BuildMenu(kFileMenu);
    m_editMenu = BuildMenu(kEditMenu);
    m_playbackMenu = BuildMenu(kPlaybackMenu);
    m_helpMenu = BuildMenu(kHelpMenu);
    // The three speed items are one radio group, so this check makes normal speed the starting
    // choice.
    m_playbackMenu->Check(ids::kSpeed100, true);
    m_menubar->Append(m_fileMenu, "&File");
    m_menubar->Append(m_editMenu, "&Edit");
    m_menubar->Append(m_playbackMenu, "&Playback");
    m_menubar->Append(m_helpMenu, "&Help");
    SetMenuBar(m_menubar);
    // Redo's second shortcut, as in most editors.
    wxAcceleratorEntry redo(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', ids::kRedo);
    // The frame's table holds only this one entry. Ctrl+Z, Ctrl+Y and the other shortcuts come
    // from the tab part of the menu labels.
    SetAcceleratorTable(wxAcceleratorTable(1, &redo));
}

void KarvelFrame::CreateToolBarTools()
{
    struct Tool {
        int id;
        const char* label;
        Picture picture;
        const char* tip;
    };
    static const Tool kTools[] = {
        {ids::kOpen, "Open", Picture::Open, "Open an MP3 track"},
        {ids::kSave, "Save", Picture::Save, "Save the updated SYLT frame in the MP3 track"},
        {ids::kImportLrc, "Import", Picture::Import, "Import the SYLT frame from an LRC file"},
        {ids::kExportLrc, "Export", Picture::Export, "Export the SYLT frame to an LRC file"},
    };
    m_toolBar = CreateToolBar(wxTB_HORIZONTAL, wxID_ANY, "toolbar");
    // Every tool bitmap is shown at the size of the Open picture.
    m_toolBar->SetToolBitmapSize(PictureSize(Picture::Open));
    for (const Tool& t : kTools) {
        m_toolBar->AddTool(t.id, t.label, PictureBundle(t.picture), wxNullBitmap, wxITEM_NORMAL,
                           t.tip, wxEmptyString);
    }
    // The tools added above only show once Realize has run.
    m_toolBar->Realize();
}

void KarvelFrame::CreateLyricsTable()
{
    m_grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "grid");
    // The grid starts with one row and two columns: column 0 holds the time stamps and column 1
    // the lyric text.
    m_grid->CreateGrid(1, 2, wxGrid::wxGridSelectCells);
    m_grid->EnableEditing(true);
    m_grid->EnableGridLines(true);
    m_grid->EnableDragGridSize(false);
    m_grid->SetMargins(0, 0);
    m_grid->SetColSize(0, 80);
    m_grid->SetColSize(1, 384);
    m_grid->EnableDragColMove(false);
    m_grid->EnableDragColSize(true);
    m_grid->SetColLabelSize(30);
    m_grid->SetColLabelValue(0, "Time");
    m_grid->SetColLabelValue(1, "Text / Lyrics");
    m_grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_grid->EnableDragRowSize(false);
    // A width of zero hides the row labels, so only the two labelled columns show.
    m_grid->SetRowLabelSize(0);
    m_grid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
}

wxSizer* KarvelFrame::CreatePlaybackRow()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The buttons get their own identifiers, but ConnectHandlers binds on the button objects with
    // wxID_ANY, so these numbers do not act as filters.
    m_playButton = new wxBitmapButton(this, ids::kPlayButton, PictureBundle(Picture::Play),
                                      wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                      wxDefaultValidator, "button");
    row->Add(m_playButton, 0, wxALL, 5);
    m_pauseButton = new wxBitmapButton(this, ids::kPauseButton, PictureBundle(Picture::Pause),
                                       wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                       wxDefaultValidator, "button");
    row->Add(m_pauseButton, 0, wxALL, 5);
    m_slider = new wxSlider(this, ids::kSlider, 0, 0, 100, wxDefaultPosition, wxDefaultSize,
                            wxSL_HORIZONTAL, wxDefaultValidator, "slider");
    // Proportion 1 lets the slider take all spare width; the buttons and the 70-pixel time box
    // keep their own size.
    row->Add(m_slider, 1, wxALL, 5);
    m_timeText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                wxSize(70, -1), wxTE_RIGHT, wxDefaultValidator, "text");
    row->Add(m_timeText, 0, wxALL, 5);
    return row;
}

void KarvelFrame::ConnectHandlers(bool connect)
{
    // The close event reaches OnClose whichever way the window is closed, including a call to
    // Close.
    Wire(connect, this, wxEVT_CLOSE_WINDOW, &KarvelFrame::OnClose, this);

    // Menu commands reach the frame itself, so these bind on this object and filter by the
    // command's identifier.
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnMenuOpen, this, ids::kOpen);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnSave, this, ids::kSave);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnSaveAs, this, ids::kSaveAs);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnCloseTrack, this, ids::kCloseTrack);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnImportLrc, this, ids::kImportLrc);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnExportLrc, this, ids::kExportLrc);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnExit, this, ids::kExit);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnClearTable, this, ids::kClearTable);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnVerify, this, ids::kVerify);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnUserGuide, this, ids::kUserGuide);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnTips, this, ids::kTips);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnAbout, this, ids::kAbout);

    // Tools share their menu items' identifiers. The tool Open is connected
    // last, so it is found first: every Open command runs OnOpen, and
    // OnMenuOpen only sees an event that OnOpen let pass.
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnOpen, this, ids::kOpen);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnSave, this, ids::kSave);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnImportLrc, this, ids::kImportLrc);
    Wire(connect, this, wxEVT_MENU, &KarvelFrame::OnExportLrc, this, ids::kExportLrc);

    // Grid and playback events bind on their own widgets, with no identifier filter.
    Wire(connect, m_grid, wxEVT_GRID_CELL_CHANGED, &KarvelFrame::OnCellChange, this);
    Wire(connect, m_grid, wxEVT_GRID_CELL_RIGHT_CLICK, &KarvelFrame::OnCellRightClick, this);
    Wire(connect, m_playButton, wxEVT_BUTTON, &KarvelFrame::OnPlay, this);
    Wire(connect, m_pauseButton, wxEVT_BUTTON, &KarvelFrame::OnPause, this);
    // CHANGED comes once a slider move ends, while THUMBTRACK comes repeatedly as the thumb is
    // dragged.
    Wire(connect, m_slider, wxEVT_SCROLL_CHANGED, &KarvelFrame::OnSliderChanged, this);
    Wire(connect, m_slider, wxEVT_SCROLL_THUMBTRACK, &KarvelFrame::OnSliderTrack, this);
}

// Every handler lets its event pass on to the toolkit's default processing.
void KarvelFrame::OnClose(wxCloseEvent& event) { event.Skip(); }
void KarvelFrame::OnMenuOpen(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnSave(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnSaveAs(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnCloseTrack(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnImportLrc(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnExportLrc(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnExit(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnClearTable(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnVerify(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnUserGuide(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnTips(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnAbout(wxCommandEvent& event) { event.Skip(); }
// Because this skips, an Open command goes on to OnMenuOpen, which is bound earlier for the same
// identifier.
void KarvelFrame::OnOpen(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnCellChange(wxGridEvent& event) { event.Skip(); }
void KarvelFrame::OnCellRightClick(wxGridEvent& event) { event.Skip(); }
void KarvelFrame::OnPlay(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnPause(wxCommandEvent& event) { event.Skip(); }
void KarvelFrame::OnSliderChanged(wxScrollEvent& event) { event.Skip(); }
void KarvelFrame::OnSliderTrack(wxScrollEvent& event) { event.Skip(); }
