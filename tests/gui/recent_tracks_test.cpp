// File > Recent tracks: tracks opened or saved under a new name are listed
// newest first, kept in the settings across a restart, opened again from
// the list, and taken off it with a message when they have gone.
#include "editor_session.h"

#include <wx/menu.h>

#include <filesystem>

namespace karvel::testing {
namespace {

// Fixture whose helpers read the Recent tracks submenu back as a list of paths, check each item's
// id and label on the way, and pick an entry by its zero-based place.
class RecentTracksTest : public EditorSession {
protected:
    // Closes the window (which stores the settings) and starts the editor
    // again; settings, when given, replace the stored file in between.
    void Restart(const char* settings = nullptr)
    {
        // The window is closed before the settings are written, so the store that closing does
        // cannot overwrite the text written here.
        CloseFrame();
        if (settings != nullptr) {
            WriteSettings(settings);
        }
        ASSERT_NE(Start(), nullptr);
        // Start builds a new frame, so m_editor is taken again from it and not kept from the
        // closed one.
        m_editor = dynamic_cast<KarvelFrameCode*>(m_frame);
        ASSERT_NE(m_editor, nullptr);
    }

    wxMenu* RecentMenu()
    {
        // FindItem on the menu bar searches its submenus too; if the item is absent, this yields
        // null and callers report a failure.
        wxMenuItem* item = m_frame->GetMenuBar()->FindItem(ids::kRecentTracks);
        return item != nullptr ? item->GetSubMenu() : nullptr;
    }

    // The paths the menu lists, read from the items' help texts, after
    // checking each item's number and label.
    std::vector<std::string> Listed()
    {
        std::vector<std::string> paths;
        wxMenu* menu = RecentMenu();
        if (menu == nullptr) {
            ADD_FAILURE() << "no Recent tracks menu";
            return paths;
        }
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            // The disabled placeholder stands in for an empty list and is skipped, so an empty
            // menu gives an empty vector.
            if (item->GetId() == ids::kNoRecentTracks) {
                EXPECT_FALSE(item->IsEnabled());
                EXPECT_EQ(item->GetItemLabel(), "No recent tracks");
                continue;
            }
            const size_t index = paths.size();
            // Ids run on from kRecentTrack1 by place: the third path must have kRecentTrack1 + 2
            // and the label text "3 <path>". GetItemLabelText drops mnemonics, so "&2 Rock &&
            // Roll.mp3" compares as "2 Rock & Roll.mp3".
            EXPECT_EQ(item->GetId(), ids::kRecentTrack1 + static_cast<int>(index));
            EXPECT_EQ(item->GetItemLabelText(),
                      wxString::Format("%zu %s", index + 1, item->GetHelp()));
            paths.push_back(item->GetHelp().utf8_string());
        }
        return paths;
    }

    // Zero-based, so Choose(2) sends the command for the third listed track.
    void Choose(size_t index) { Command(ids::kRecentTrack1 + static_cast<int>(index)); }
};

TEST_F(RecentTracksTest, FileMenuHasTheSubmenuBelowOpenEmptyAtFirst)
{
    // Place 1 of the first menu is the item right below Open.
    wxMenu* file = m_frame->GetMenuBar()->GetMenu(0);
    const wxMenuItem* item = file->FindItemByPosition(1);
    EXPECT_EQ(item->GetId(), ids::kRecentTracks);
    EXPECT_EQ(item->GetItemLabel(), "Recent &tracks");
    EXPECT_EQ(item->GetHelp(), "Open one of the tracks opened last");
    ASSERT_NE(item->GetSubMenu(), nullptr);
    // The single item is the "No recent tracks" placeholder.
    ASSERT_EQ(item->GetSubMenu()->GetMenuItemCount(), 1u);
    EXPECT_EQ(Listed(), std::vector<std::string>{});
}

TEST_F(RecentTracksTest, OpenedAndSavedAsTracksAreListedNewestFirstAndKeptAcrossARestart)
{
    const std::string a = MakeTrack("a.mp3", ExampleTag());
    const std::string b = MakeTrack("Rock & Roll.mp3", ExampleTag());
    const std::string saved = TrackPath("saved as.mp3");
    Open(a);
    Open(b);
    // Opening a again moves it to the front, giving {a, b} rather than {a, b, a}.
    Open(a); // moves up, not listed twice
    EXPECT_EQ(Listed(), (std::vector<std::string>{a, b}));
    // The label carries the mnemonic "&2 " and doubles the path's ampersand so that it shows as a
    // literal character.
    EXPECT_EQ(RecentMenu()->FindItemByPosition(1)->GetItemLabel(),
              "&2 " + wxString::FromUTF8(TrackPath("Rock && Roll.mp3")))
        << "an ampersand in the path is not a mnemonic";

    wxTEST_DIALOG(EditorPeer::RunSaveTrack(m_editor, true), ExpectFileDialog(saved));
    EXPECT_EQ(Listed(), (std::vector<std::string>{saved, a, b}));

    Restart();
    EXPECT_EQ(Stored("Recent", "track1").utf8_string(), saved);
    EXPECT_EQ(Stored("Recent", "track2").utf8_string(), a);
    EXPECT_EQ(Stored("Recent", "track3").utf8_string(), b);
    // As used here, Stored gives "<missing>" for a key that was never written and "" for a key
    // that was written empty.
    EXPECT_EQ(Stored("Recent", "track4"), "<missing>") << "no keys for an empty place";
    EXPECT_EQ(Listed(), (std::vector<std::string>{saved, a, b}));
    // After the restart no track is open, and only the list was carried over.
    EXPECT_TRUE(TrackFile().empty());

    Choose(2);
    EXPECT_EQ(TrackFile().utf8_string(), b);
    EXPECT_EQ(m_frame->GetTitle(), "Karvel Editor - Rock & Roll.mp3");
    EXPECT_EQ(TableRows(), WithEntryRow(ExampleRows()));
    EXPECT_FALSE(Modified());
    // The chosen track moves to the front: {saved, a, b} becomes {b, saved, a}.
    EXPECT_EQ(Listed(), (std::vector<std::string>{b, saved, a}));
}

TEST_F(RecentTracksTest, StoredListIsReadInKeyOrderPassingOverWhatCannotBeOpenedFromIt)
{
    const std::string a = MakeTrack("a.mp3", ExampleTag());
    const std::string b = MakeTrack("b.mp3", ExampleTag());
    // track2 is empty, track3 is relative and track4 repeats b, so only track1 (b) and track5 (a)
    // are listed, in key order.
    const std::string settings = "[Settings]\ntip=-1\n[Recent]\ntrack1=" + b +
                                 "\ntrack2=\ntrack3=relative.mp3\ntrack4=" + b + "\ntrack5=" + a +
                                 "\n";
    Restart(settings.c_str());
    EXPECT_EQ(Listed(), (std::vector<std::string>{b, a}));

    Restart();
    EXPECT_EQ(Stored("Recent", "track1").utf8_string(), b);
    EXPECT_EQ(Stored("Recent", "track2").utf8_string(), a);
    // The dropped keys are written back empty rather than removed, so they are not read again
    // after the next start.
    for (const char* key : {"track3", "track4", "track5"}) {
        EXPECT_EQ(Stored("Recent", key), "") << key << " emptied, so it does not come back";
    }
}

TEST_F(RecentTracksTest, ATrackThatHasGoneIsTakenOffTheListWithAMessageAndNothingElseChanges)
{
    const std::string a = MakeTrack("a.mp3", ExampleTag());
    const std::string b = MakeTrack("b.mp3", ExampleTag());
    Open(a);
    Open(b);
    Restart(); // stores b, a
    Open(b);
    // a is removed only after the restart, so it is still on the stored list.
    std::filesystem::remove(a);
    // Setting Modified shows that a missing track is reported before any unsaved-changes question,
    // since only the message box is expected.
    Modified() = true; // no unsaved-changes question comes first: nothing is opened

    MessageBoxSeen seen;
    // Place 1 is a, because reopening b put it first.
    wxTEST_DIALOG(Choose(1), ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.caption, "Recent tracks");
    EXPECT_EQ(seen.message.utf8_string(),
              "The track \"" + a +
                  "\" cannot be found any more.\nIt has been taken off the list of recent tracks.");
    EXPECT_TRUE(seen.style & wxICON_WARNING);
    EXPECT_EQ(Listed(), (std::vector<std::string>{b}));
    EXPECT_EQ(TrackFile().utf8_string(), b);
    EXPECT_TRUE(Modified());

    // Cleared so that closing in Restart raises no unsaved-changes question.
    Modified() = false;
    Restart();
    EXPECT_EQ(Stored("Recent", "track1").utf8_string(), b);
    EXPECT_EQ(Stored("Recent", "track2"), "") << "emptied, so it does not come back";
    EXPECT_EQ(Listed(), (std::vector<std::string>{b}));
}

TEST_F(RecentTracksTest, ChoosingATrackAsksAboutUnsavedChangesFirst)
{
    const std::string a = MakeTrack("a.mp3", ExampleTag());
    const std::string b = MakeTrack("b.mp3", ExampleTag());
    Open(a);
    Open(b);
    Modified() = true;

    wxTEST_DIALOG(Choose(1), ExpectMessage(wxID_CANCEL));
    EXPECT_EQ(TrackFile().utf8_string(), b) << "Cancel keeps the track and its changes";
    EXPECT_TRUE(Modified());

    // No drops the changes and opens a, which moves to the front of the list.
    wxTEST_DIALOG(Choose(1), ExpectMessage(wxID_NO));
    EXPECT_EQ(TrackFile().utf8_string(), a);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(Listed(), (std::vector<std::string>{a, b}));
}

} // namespace
} // namespace karvel::testing
