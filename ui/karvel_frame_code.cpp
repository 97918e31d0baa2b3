// Construction, destruction and closing of the main window.
#include "karvel_frame_code.h"

#include "ids.h"
#include "karvel_app.h"
#include "pictures.h"
#include "pitch_keeper.h"

#include <wx/bmpbuttn.h>
#include <wx/grid.h>
#include <wx/mediactrl.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/dnd.h>
#include <wx/utils.h>

using namespace karvel;

namespace {

// Files dropped on the window go to KarvelFrameCode::DropFile, the first
// one only.
class TrackDropTarget : public wxFileDropTarget {
public:
    // Keeps the frame pointer without owning it; the window that takes this target as its drop
    // target outlives it.
    explicit TrackDropTarget(KarvelFrameCode* frame) : m_frame(frame) {}

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override
    {
        // The && stops an empty list before files[0] is read; a DropFile that returns false makes
        // the drop count as not accepted.
        return !files.empty() && m_frame->DropFile(files[0]);
    }

private:
    KarvelFrameCode* m_frame;
};

} // namespace

// The base constructor runs first, so m_grid already holds the widths the layout gave columns 0
// and 1, and m_columns starts from those.
KarvelFrameCode::KarvelFrameCode(const wxString& title, const wxSize& size)
    : KarvelFrame(title, size),
      m_columns(m_grid->GetColSize(0), m_grid->GetColSize(1), kTimeTextPadding,
                kLyricsMinimumWidth)
{
    m_stopWatch.Start(0);
    SetIcons(wxIconBundle(PictureBundle(Picture::WindowIcon).GetIcon(wxSize(32, 32))));
    m_modified = false;
    m_inCellChange = false;

    // Before the media control makes its player, so that the player gets it.
    KeepPitchAtSlowerSpeeds();
    // Plays sound only; it is placed in no sizer.
    m_mediaCtrl = new wxMediaCtrl(this, ids::kMediaCtrl, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, 0, wxEmptyString, wxDefaultValidator,
                                  "mediaCtrl");
    m_mediaCtrl->Hide();

    // The playback row starts unusable and the time field empty; FitTimeField(0) gives the field
    // its width for a zero stamp before any track is shown.
    m_playButton->Disable();
    m_pauseButton->Disable();
    m_slider->Disable();
    m_timeText->Disable();
    m_timeText->SetValue(wxEmptyString);
    FitTimeField(0);

    // The default opener hands the file to the desktop's default application and returns whether
    // that launch succeeded; tests put their own function here.
    m_openDocument = [](const wxString& file) { return wxLaunchDefaultApplication(file); };

    // The undo history starts from whatever rows the table holds now, so there is nothing to undo
    // yet.
    m_history.Reset(TableRows());
    // wxWidgets takes ownership of the drop target and deletes it with the window.
    SetDropTarget(new TrackDropTarget(this));

    // Options: the toolkit keeps the check; the save and the settings read it.
    auto* options = new wxMenu();
    options->AppendCheckItem(ids::kUsltOnSave, "Also write lyrics into &USLT on save",
                             "On saving, also store the lyrics as LRC text in the plain-lyrics "
                             "frame (USLT), which most players read");
    options->Check(ids::kUsltOnSave, wxGetApp().m_usltOnSave);
    // With n menus in the bar, position n - 1 puts Options just before the last one.
    GetMenuBar()->Insert(GetMenuBar()->GetMenuCount() - 1, options, "&Options");
    AddRecentMenu();

    // The timer is created before ConnectOwnHandlers binds OnTimer to its id, and started only
    // after that binding, so every 100 ms tick finds its handler.
    m_timer = new wxTimer(this, ids::kTimer);
    ConnectOwnHandlers(true);
    m_playing = false;
    m_timer->Start(100, wxTIMER_CONTINUOUS);
}

// Stops the timer first, so no tick arrives while the handlers are unbound; only then is the timer
// deleted.
KarvelFrameCode::~KarvelFrameCode()
{
    m_timer->Stop();
    ConnectOwnHandlers(false);
    delete m_timer;
}

// One table of menu bindings serves both branches, so binding and unbinding use the same pairs;
// several ids share one handler, which therefore receives events of more than one id.
void KarvelFrameCode::ConnectOwnHandlers(bool connect)
{
    using Handler = void (KarvelFrameCode::*)(wxCommandEvent&);
    struct MenuHandler {
        int id;
        Handler handler;
    };
    static const MenuHandler kMenuHandlers[] = {
        {ids::kInsertRow, &KarvelFrameCode::OnInsertRow},
        {ids::kDeleteRow, &KarvelFrameCode::OnDeleteRow},
        {ids::kClearTimeStamps, &KarvelFrameCode::OnClearTimeStamps},
        {ids::kAddOffset, &KarvelFrameCode::OnAddOffset},
        {ids::kPlayMenu, &KarvelFrameCode::OnPlayMenu},
        {ids::kPauseMenu, &KarvelFrameCode::OnPauseMenu},
        {ids::kPlayFromRow, &KarvelFrameCode::OnPlayFromRow},
        {ids::kPlayFromContextRow, &KarvelFrameCode::OnPlayFromRow},
        {ids::kStepBack, &KarvelFrameCode::OnStep},
        {ids::kStepForward, &KarvelFrameCode::OnStep},
        {ids::kSpeed50, &KarvelFrameCode::OnSpeed},
        {ids::kSpeed75, &KarvelFrameCode::OnSpeed},
        {ids::kSpeed100, &KarvelFrameCode::OnSpeed},
        {ids::kUndo, &KarvelFrameCode::OnUndo},
        {ids::kRedo, &KarvelFrameCode::OnRedo},
        {ids::kNudgeEarlier, &KarvelFrameCode::OnNudge},
        {ids::kNudgeLater, &KarvelFrameCode::OnNudge},
        {ids::kNudgeEarlierFine, &KarvelFrameCode::OnNudge},
        {ids::kNudgeLaterFine, &KarvelFrameCode::OnNudge},
    };
    // Each Bind here needs an Unbind with exactly the same type, handler, object and ids in the
    // other branch, or wxWidgets will not find it to remove.
    if (connect) {
        Bind(wxEVT_MEDIA_STOP, &KarvelFrameCode::OnMediaStop, this, ids::kMediaCtrl);
        Bind(wxEVT_MEDIA_LOADED, &KarvelFrameCode::OnMediaLoaded, this, ids::kMediaCtrl);
        Bind(wxEVT_KEY_DOWN, &KarvelFrameCode::OnKeyDown, this);
        Bind(wxEVT_TIMER, &KarvelFrameCode::OnTimer, this, ids::kTimer);
        for (const MenuHandler& h : kMenuHandlers) {
            Bind(wxEVT_MENU, h.handler, this, h.id);
        }
        // Size events do not travel up to the parent, so the table's own events are bound on
        // m_grid, not on the frame.
        m_grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &KarvelFrameCode::OnTimeCellDoubleClick, this);
        // Binds the whole inclusive id range kRecentTrack1 to kRecentTrackLast to OnRecentTrack.
        Bind(wxEVT_MENU, &KarvelFrameCode::OnRecentTrack, this, ids::kRecentTrack1,
             ids::kRecentTrackLast);
        m_grid->Bind(wxEVT_SIZE, &KarvelFrameCode::OnTableSize, this);
        m_grid->Bind(wxEVT_GRID_COL_SIZE, &KarvelFrameCode::OnColumnDragged, this);
        m_grid->Bind(wxEVT_GRID_COL_AUTO_SIZE, &KarvelFrameCode::OnColumnAutoSize, this);
        Bind(wxEVT_MENU_HIGHLIGHT, &KarvelFrameCode::OnMenuHighlight, this);
    } else {
        Unbind(wxEVT_MEDIA_STOP, &KarvelFrameCode::OnMediaStop, this, ids::kMediaCtrl);
        Unbind(wxEVT_MEDIA_LOADED, &KarvelFrameCode::OnMediaLoaded, this, ids::kMediaCtrl);
        Unbind(wxEVT_KEY_DOWN, &KarvelFrameCode::OnKeyDown, this);
        Unbind(wxEVT_TIMER, &KarvelFrameCode::OnTimer, this, ids::kTimer);
        for (const MenuHandler& h : kMenuHandlers) {
            Unbind(wxEVT_MENU, h.handler, this, h.id);
        }
        m_grid->Unbind(wxEVT_GRID_CELL_LEFT_DCLICK, &KarvelFrameCode::OnTimeCellDoubleClick,
                       this);
        m_grid->Unbind(wxEVT_SIZE, &KarvelFrameCode::OnTableSize, this);
        m_grid->Unbind(wxEVT_GRID_COL_SIZE, &KarvelFrameCode::OnColumnDragged, this);
        m_grid->Unbind(wxEVT_GRID_COL_AUTO_SIZE, &KarvelFrameCode::OnColumnAutoSize, this);
        Unbind(wxEVT_MENU_HIGHLIGHT, &KarvelFrameCode::OnMenuHighlight, this);
        Unbind(wxEVT_MENU, &KarvelFrameCode::OnRecentTrack, this, ids::kRecentTrack1,
               ids::kRecentTrackLast);
    }
}

void KarvelFrameCode::OnClose(wxCloseEvent& event)
{
    if (!AskSaveChanges()) {
        return; // the save failed: the window stays open and nothing is stored
    }
    // Stopping the timer first keeps ticks from touching the window while it closes.
    m_timer->Stop();
    // Copies the Options check into the app before SaveSettings stores it together with the window
    // size.
    wxGetApp().m_usltOnSave = GetMenuBar()->IsChecked(ids::kUsltOnSave);
    wxGetApp().SaveSettings(GetSize());
    // Skipping lets the default close handling go on and destroy the window; the early return
    // above leaves it unskipped, so the window stays.
    event.Skip();
}

