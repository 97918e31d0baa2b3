// The main window's commands: every menu item, tool, accelerator and control
// event reaches exactly one handler, once; and the menus and tools carry the
// labels, shortcuts and help texts the user sees.
#include "gui_test_support.h"

#include "karvel_frame.h"

#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace karvel::testing {
namespace {

// The layout class with every handler counted. The handlers do not let the
// event pass on, so a second connection for the same event would show up
// only if it ran first; OnOpen can be told to let it pass.
class CountingFrame : public KarvelFrame {
public:
    // Builds only the layout class, so every connected event lands in one of the counting
    // overrides below and none of the editor's logic runs.
    CountingFrame() : KarvelFrame("Counting", wxSize(500, 400)) {}

    // Handler names in the order they ran. Each test clears this before sending an event and then
    // compares it with a one-name list, so a missing or repeated connection shows up as a
    // different list.
    std::vector<std::string> calls;
    // When true, OnOpen calls Skip, so processing of the same event goes on to the next handler
    // bound to it; only the Open pass-through test sets it.
    bool openSkips = false;

protected:
// Defines an override that only records the stringised handler name, so the recorded text matches
// the handler column of the tables below. The event is never skipped, so processing stops at the
// first handler reached.
#define KARVEL_COUNTED(Handler, Event) \
    void Handler(Event&) override { calls.push_back(#Handler); }
    KARVEL_COUNTED(OnClose, wxCloseEvent)
    KARVEL_COUNTED(OnMenuOpen, wxCommandEvent)
    KARVEL_COUNTED(OnSave, wxCommandEvent)
    KARVEL_COUNTED(OnSaveAs, wxCommandEvent)
    KARVEL_COUNTED(OnCloseTrack, wxCommandEvent)
    KARVEL_COUNTED(OnImportLrc, wxCommandEvent)
    KARVEL_COUNTED(OnExportLrc, wxCommandEvent)
    KARVEL_COUNTED(OnExit, wxCommandEvent)
    KARVEL_COUNTED(OnClearTable, wxCommandEvent)
    KARVEL_COUNTED(OnVerify, wxCommandEvent)
    KARVEL_COUNTED(OnUserGuide, wxCommandEvent)
    KARVEL_COUNTED(OnTips, wxCommandEvent)
    KARVEL_COUNTED(OnAbout, wxCommandEvent)
    KARVEL_COUNTED(OnCellChange, wxGridEvent)
    KARVEL_COUNTED(OnCellRightClick, wxGridEvent)
    KARVEL_COUNTED(OnPlay, wxCommandEvent)
    KARVEL_COUNTED(OnPause, wxCommandEvent)
    KARVEL_COUNTED(OnSliderChanged, wxScrollEvent)
    KARVEL_COUNTED(OnSliderTrack, wxScrollEvent)
#undef KARVEL_COUNTED

    void OnOpen(wxCommandEvent& event) override
    {
        calls.push_back("OnOpen");
        // With openSkips false, a second handler for the Open id is never reached. That is why the
        // one-handler tests see only OnOpen even though OnMenuOpen is also connected to it.
        if (openSkips) {
            event.Skip();
        }
    }
};

using Calls = std::vector<std::string>;

// Each test gets a freshly shown CountingFrame and waits afterwards until it is gone, so no
// top-level window carries over into the next test.
class FrameCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new CountingFrame();
        m_frame->Show();
        Flush();
    }

    void TearDown() override
    {
        // Destroy on a top-level window only schedules deletion. The window leaves
        // wxTopLevelWindows once pending deletions are processed, so the predicate flushes on
        // every poll until the list is empty.
        m_frame->Destroy();
        EXPECT_TRUE(WaitFor([] {
            Flush();
            return wxTopLevelWindows.empty();
        }));
    }

    template <typename T>
    T* Find(const char* name)
    {
        // Looks up a descendant of the frame by its window name; the tests assert the result is
        // non-null before using it.
        return karvel::testing::FindNamed<T>(name, m_frame);
    }

    CountingFrame* m_frame = nullptr;
};

// ---------------------------------------------------------------------------
// Menus: the items in order, with label, shortcut and help text.

struct MenuCase {
    int menu; // position in the menu bar
    int id;   // wxID_SEPARATOR for a separator
    const char* label;
    const char* accel; // as the toolkit prints the shortcut; "" for none
    const char* help;
    const char* handler; // of the layout class; "" for the timing aids, which
                         // only the logic class handles
    wxItemKind kind = wxITEM_NORMAL;
};

// Rows are in the exact order the items appear in each menu, separators included. The menu test
// walks them with one cursor per menu, so a new item needs its row inserted at the same place.
// Rows with an empty handler are skipped by the dispatch test.
const MenuCase kMenuItems[] = {
    {0, 5000, "&Open", "Ctrl+O", "Open an MP3 track to edit its SYLT frame", "OnOpen"},
    {0, 5003, "&Save", "Ctrl+S", "Save the MP3 track (save the new SYLT frame)", "OnSave"},
    {0, 5004, "Save &as...", "Ctrl+Shift+S", "", "OnSaveAs"},
    {0, 5001, "C&lose", "", "Close the MP3 track", "OnCloseTrack"},
    {0, wxID_SEPARATOR, "", "", "", ""},
    {0, 1000, "&Import SYLT from LRC", "", "Read an LRC file and list it in the table.",
     "OnImportLrc"},
    {0, 1001, "&Export SYLT to LRC...", "",
     "Export the SYLT data (as it currently exists in the track) to an LRC file", "OnExportLrc"},
    {0, wxID_SEPARATOR, "", "", "", ""},
    {0, 5006, "Exit", "Alt+F4", "Quit the program", "OnExit"},
    {1, 1002, "Clear complete table", "", "Erase the complete table", "OnClearTable"},
    {1, 1003, "&Verify SYLT table", "", "Check that the SYLT data is correct", "OnVerify"},
    {1, wxID_SEPARATOR, "", "", "", ""},
    {1, 1210, "&Undo", "Ctrl+Z", "Take back the last change to the table", ""},
    {1, 1211, "&Redo", "Ctrl+Y", "Make the change taken back again", ""},
    {1, wxID_SEPARATOR, "", "", "", ""},
    {1, 1212, "Stamp &earlier by 0.1 s", "Alt+Down",
     "Move the time-stamp of the cursor row 100 ms earlier", ""},
    {1, 1213, "Stamp &later by 0.1 s", "Alt+Up", "Move the time-stamp of the cursor row 100 ms later",
     ""},
    {1, 1214, "Stamp earlier by 0.01 s", "Alt+Shift+Down",
     "Move the time-stamp of the cursor row 10 ms earlier", ""},
    {1, 1215, "Stamp later by 0.01 s", "Alt+Shift+Up",
     "Move the time-stamp of the cursor row 10 ms later", ""},
    {2, 1200, "&Play", "F5", "Play the track from the slider position", ""},
    {2, 1201, "P&ause", "F6", "Pause playback", ""},
    {2, 1202, "Play from &here", "F7", "Play from a little before the time-stamp of the cursor row",
     ""},
    {2, wxID_SEPARATOR, "", "", "", ""},
    {2, 1204, "Step &back", "Alt+Left", "Jump back a few seconds", ""},
    {2, 1205, "Step &forward", "Alt+Right", "Jump ahead a few seconds", ""},
    {2, wxID_SEPARATOR, "", "", "", ""},
    {2, 1206, "Speed 50%", "", "Play at half speed", "", wxITEM_RADIO},
    {2, 1207, "Speed 75%", "", "Play at three quarters of the speed", "", wxITEM_RADIO},
    {2, 1208, "Speed 100%", "", "Play at normal speed", "", wxITEM_RADIO},
    {3, 5009, "&User Guide", "F1", "Open the manual", "OnUserGuide"},
    {3, 5019, "&Tips...", "", "Show the \"tip of the day\" dialog", "OnTips"},
    {3, 5014, "&About", "", "Display version information, web-site link and copyright.",
     "OnAbout"},
};

// Checks the four menu titles, then every item against its row. The final count check proves that
// no menu holds items beyond those listed.
TEST_F(FrameCommandsTest, MenusHoldTheirItemsInOrderWithLabelsShortcutsAndHelp)
{
    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Playback");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Help");

    // next[m] is the index of the next unchecked item in menu m and is incremented as each row is
    // consumed. After the loop it therefore equals the number of rows for that menu, e.g. 9 for
    // File with its two separators.
    size_t next[4] = {0, 0, 0, 0};
    for (const MenuCase& c : kMenuItems) {
        SCOPED_TRACE(::testing::Message() << "menu " << c.menu << " item " << next[c.menu] << " "
                                          << c.label);
        const wxMenuItemList& items = bar->GetMenu(c.menu)->GetMenuItems();
        // Guards the indexing below when a menu holds fewer items than the table lists for it.
        ASSERT_LT(next[c.menu], items.size());
        const wxMenuItem* item = items[next[c.menu]++];
        if (c.id == wxID_SEPARATOR) {
            EXPECT_TRUE(item->IsSeparator());
            continue;
        }
        EXPECT_EQ(item->GetId(), c.id);
        EXPECT_EQ(item->GetKind(), c.kind);
        // FindItem returns the first item with that id in the whole bar, so equality also shows
        // that no earlier item in any menu shares the id.
        EXPECT_EQ(bar->FindItem(c.id), item);
        // The full label carries the shortcut after a tab: "&Open" with "Ctrl+O" gives
        // "&Open\tCtrl+O". Without a shortcut the label stands alone.
        const wxString withAccel = *c.accel ? wxString(c.label) + "\t" + c.accel : wxString(c.label);
        EXPECT_EQ(item->GetItemLabel(), withAccel);
        // The plain text drops mnemonics and the shortcut, e.g. "&Open\tCtrl+O" gives "Open".
        EXPECT_EQ(item->GetItemLabelText(), wxStripMenuCodes(c.label));
        EXPECT_EQ(item->GetHelp(), wxString(c.help));
        EXPECT_EQ(bar->GetHelpString(c.id), wxString(c.help));
        EXPECT_TRUE(item->IsEnabled()) << "commands are never disabled";

        // GetAccel returns a newly allocated entry that the caller must delete, hence the
        // unique_ptr; it returns null when the item has no shortcut.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (*c.accel) {
            ASSERT_NE(accel, nullptr);
            EXPECT_EQ(accel->ToString(), c.accel);
        } else {
            EXPECT_EQ(accel, nullptr);
        }
    }
    // Catches items added to a menu but missing from the table, which the row walk alone would not
    // notice.
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(bar->GetMenu(m)->GetMenuItemCount(), next[m]) << "menu " << m;
    }
}

// Sends one highlight event per item to the frame and reads the first status field straight after;
// an item with empty help must leave that field blank.
TEST_F(FrameCommandsTest, HighlightingAMenuItemShowsItsHelpInTheStatusBar)
{
    wxStatusBar* status = m_frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    for (const MenuCase& c : kMenuItems) {
        if (c.id == wxID_SEPARATOR) {
            continue;
        }
        SCOPED_TRACE(c.label);
        // In table order, so "Save as..." follows an item with help text
        // and must clear it.
        wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, c.id, m_frame->GetMenuBar()->GetMenu(c.menu));
        m_frame->HandleWindowEvent(highlight);
        EXPECT_EQ(status->GetStatusText(0), wxString(c.help));
    }
}

TEST_F(FrameCommandsTest, EveryMenuItemRunsExactlyOneHandlerOnce)
{
    for (const MenuCase& c : kMenuItems) {
        // Separators are skipped, and so are rows with an empty handler, since the counting frame
        // records nothing for those ids.
        if (c.id == wxID_SEPARATOR || *c.handler == '\0') {
            continue;
        }
        SCOPED_TRACE(c.label);
        m_frame->calls.clear();
        // Emits the menu command for the id as choosing the item would; it reaches the frame,
        // where the handlers are connected.
        m_frame->GetMenuBar()->GetMenu(c.menu)->SendEvent(c.id);
        EXPECT_EQ(m_frame->calls, Calls{c.handler});
    }
}

TEST_F(FrameCommandsTest, OpenReachesTheMenuHandlerOnlyWhenOnOpenLetsItPass)
{
    m_frame->openSkips = true;
    // With openSkips set, one Open command must reach OnOpen and then OnMenuOpen, in that order,
    // and nothing else.
    m_frame->GetMenuBar()->GetMenu(0)->SendEvent(5000);
    EXPECT_EQ(m_frame->calls, (Calls{"OnOpen", "OnMenuOpen"}));
}

// ---------------------------------------------------------------------------
// Tools.

struct ToolCase {
    int id;
    const char* label;
    const char* tip;
    const char* handler;
};

// Listed in tool-bar position order, because the layout test compares the tool at position i with
// row i.
const ToolCase kTools[] = {
    {5000, "Open", "Open an MP3 track", "OnOpen"},
    {5003, "Save", "Save the updated SYLT frame in the MP3 track", "OnSave"},
    {1000, "Import", "Import the SYLT frame from an LRC file", "OnImportLrc"},
    {1001, "Export", "Export the SYLT frame to an LRC file", "OnExportLrc"},
};

TEST_F(FrameCommandsTest, ToolBarHoldsFourToolsWithLabelsTipsAndPictures)
{
    auto* toolBar = Find<wxToolBar>("toolbar");
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar, m_frame->GetToolBar());
    EXPECT_TRUE(toolBar->HasFlag(wxTB_HORIZONTAL));
    // Pins the count, so an extra tool fails here rather than being silently ignored by the loop.
    ASSERT_EQ(toolBar->GetToolsCount(), std::size(kTools));
    for (size_t i = 0; i < std::size(kTools); ++i) {
        const ToolCase& c = kTools[i];
        SCOPED_TRACE(c.label);
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(i));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetId(), c.id);
        EXPECT_EQ(toolBar->FindById(c.id), tool);
        EXPECT_EQ(tool->GetLabel(), c.label);
        EXPECT_EQ(tool->GetShortHelp(), c.tip);
        EXPECT_EQ(tool->GetLongHelp(), "");
        EXPECT_EQ(tool->GetKind(), wxITEM_NORMAL);
        EXPECT_TRUE(tool->IsEnabled());
        // Each tool's normal picture must be 48 by 48 pixels.
        EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(48, 48));
    }
}

TEST_F(FrameCommandsTest, EveryToolRunsExactlyOneHandlerOnce)
{
    auto* toolBar = Find<wxToolBar>("toolbar");
    ASSERT_NE(toolBar, nullptr);
    for (const ToolCase& c : kTools) {
        SCOPED_TRACE(c.label);
        m_frame->calls.clear();
        // What the tool bar does when a tool is clicked: a wxEVT_TOOL event
        // from the tool bar, passed up to the frame.
        toolBar->OnLeftClick(c.id, false);
        EXPECT_EQ(m_frame->calls, Calls{c.handler});
    }
}

// ---------------------------------------------------------------------------
// Keyboard shortcuts, typed into the window.

TEST_F(FrameCommandsTest, ShortcutsRunExactlyOneHandlerOnce)
{
    struct KeyCase {
        const char* keys;
        int keycode;
        int modifiers;
        const char* handler;
    };
    const KeyCase cases[] = {
        {"Ctrl+O", 'O', wxMOD_CONTROL, "OnOpen"},
        {"Ctrl+S", 'S', wxMOD_CONTROL, "OnSave"},
        {"Ctrl+Shift+S", 'S', wxMOD_CONTROL | wxMOD_SHIFT, "OnSaveAs"},
        {"F1", WXK_F1, wxMOD_NONE, "OnUserGuide"},
        {"Alt+F4", WXK_F4, wxMOD_ALT, "OnExit"},
    };

    auto* grid = Find<wxGrid>("grid");
    ASSERT_NE(grid, nullptr);
    m_frame->Raise();
    grid->SetFocus();
    // Simulated keys go through the system to whichever window has focus. The test therefore waits
    // until the frame is active and the grid holds the focus; otherwise the keys could land in
    // another window.
    ASSERT_TRUE(WaitFor([&] { return m_frame->IsActive() && grid->HasFocus(); }, 10000))
        << "the window did not get the keyboard focus";

    wxUIActionSimulator sim;
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.keys);
        m_frame->calls.clear();
        // Presses and releases the key with the given modifiers held, the same path a user's
        // keystroke takes.
        sim.Char(c.keycode, c.modifiers);
        // The key events arrive asynchronously. The test waits for the first recorded call, then
        // flushes, so that any second handler bound to the same shortcut would also have run
        // before the comparison.
        EXPECT_TRUE(WaitFor([&] { return !m_frame->calls.empty(); }, 10000));
        Flush();
        EXPECT_EQ(m_frame->calls, Calls{c.handler});
    }
}

// ---------------------------------------------------------------------------
// Controls: the table, the playback buttons and the slider report to the
// frame's handlers; the close event reaches OnClose.

TEST_F(FrameCommandsTest, ControlEventsRunExactlyOneHandlerOnce)
{
    auto* grid = Find<wxGrid>("grid");
    auto* slider = Find<wxSlider>("slider");
    // The play and pause buttons are found by id rather than by name; the assertion below stops
    // the test if either is missing.
    wxWindow* play = wxWindow::FindWindowById(1004, m_frame);
    wxWindow* pause = wxWindow::FindWindowById(1005, m_frame);
    ASSERT_TRUE(grid && slider && play && pause);

    // Each helper returns a closure, so the case table can hold ready-made senders. The grid
    // events name row 0, column 1 and start at the grid, from where they travel up to the frame's
    // handlers.
    const auto fromGrid = [grid](wxEventType type) {
        return [grid, type] {
            wxGridEvent event(grid->GetId(), type, grid, 0, 1);
            grid->HandleWindowEvent(event);
        };
    };
    const auto clicked = [](wxWindow* button) {
        return [button] {
            wxCommandEvent event(wxEVT_BUTTON, button->GetId());
            event.SetEventObject(button);
            button->HandleWindowEvent(event);
        };
    };
    const auto fromSlider = [slider](wxEventType type) {
        return [slider, type] {
            // The position 42 plays no part, because the counting handlers ignore the event's
            // contents; the event is raised at the slider and passed up to the frame.
            wxScrollEvent event(type, slider->GetId(), 42, wxHORIZONTAL);
            event.SetEventObject(slider);
            slider->HandleWindowEvent(event);
        };
    };
    struct ControlCase {
        const char* what;
        std::function<void()> send;
        const char* handler;
    };
    // One case per control event. Each sender raises exactly one event, so a list with anything
    // other than its one handler means a missing, doubled or misrouted connection.
    const ControlCase cases[] = {
        {"cell changed", fromGrid(wxEVT_GRID_CELL_CHANGED), "OnCellChange"},
        {"cell right click", fromGrid(wxEVT_GRID_CELL_RIGHT_CLICK), "OnCellRightClick"},
        {"play", clicked(play), "OnPlay"},
        {"pause", clicked(pause), "OnPause"},
        {"slider released", fromSlider(wxEVT_SCROLL_CHANGED), "OnSliderChanged"},
        {"slider dragged", fromSlider(wxEVT_SCROLL_THUMBTRACK), "OnSliderTrack"},
        // Not forced: the counting handler does not let it pass, so the
        // window stays.
        {"close", [this] { m_frame->Close(false); }, "OnClose"},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_frame->calls.clear();
        // Sends the case's single event synchronously. The calls are then complete without
        // waiting, unlike the keyboard test.
        c.send();
        EXPECT_EQ(m_frame->calls, Calls{c.handler});
    }
}

} // namespace
} // namespace karvel::testing
