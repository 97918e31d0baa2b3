// A fixture that starts the editor the way the toolkit does (OnInit on the
// live application object) with its settings in a fresh folder, finds the
// main window, and closes it again so the next test starts clean.
#pragma once

#include "gui_test_support.h"
#include "test_files.h"

#include "ini_profile.h"
#include "karvel_app.h"
#include "karvel_frame_code.h"

#include <wx/checkbox.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace karvel::testing {

// The settings folder is named after the executable's file name.
constexpr char kProgramName[] = "gui_tests";

// The first descendant of a window that is a T, depth first.
template <typename T>
T* FindChildOfType(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) {
            return found;
        }
        if (T* found = FindChildOfType<T>(child)) {
            return found;
        }
    }
    return nullptr;
}

// The lines of the tips file beside this test program, and which of them
// are tips (not comments, not empty) in the way the toolkit's tip provider
// counts them.
struct TipsFile {
    std::vector<std::string> lines;
    std::vector<size_t> tipLines; // indexes into lines

    static TipsFile Load()
    {
        TipsFile tips;
        const wxString exeDir = wxStandardPaths::Get().GetExecutablePath().BeforeLast('/');
        std::ifstream in((exeDir + "/doc/karveleditor.tips").utf8_string());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line[0] != '#' &&
                line.find_first_not_of(" \t") != std::string::npos) {
                tips.tipLines.push_back(tips.lines.size());
            }
            tips.lines.push_back(line);
        }
        return tips;
    }
};

// What the start-up tip dialog showed.
struct TipDialogSeen {
    bool shown = false;
    wxString title;
    wxString tip;
    wxString checkBoxLabel;
    bool initiallyTicked = false;
    wxWindow* parent = nullptr;
};

// The tip dialog is a plain wxDialog holding the tip text and the check box
// "Show tips at startup". This expectation records both, leaves the check
// box ticked or clears it, and closes the dialog.
class ExpectTipDialog : public wxExpectModalBase<wxDialog, ExpectTipDialog> {
public:
    explicit ExpectTipDialog(TipDialogSeen* seen, bool keepTicked = true)
        : m_seen(seen), m_keepTicked(keepTicked)
    {
    }

protected:
    int OnInvoked(wxDialog* dlg) const override
    {
        m_seen->shown = true;
        m_seen->title = dlg->GetTitle();
        m_seen->parent = dlg->GetParent();
        auto* check = FindChildOfType<wxCheckBox>(dlg);
        auto* text = FindChildOfType<wxTextCtrl>(dlg);
        if (check == nullptr || text == nullptr) {
            ADD_FAILURE() << "not a tip dialog: \"" << dlg->GetTitle().utf8_string() << "\"";
            return wxID_CANCEL;
        }
        m_seen->tip = text->GetValue();
        m_seen->checkBoxLabel = check->GetLabel();
        m_seen->initiallyTicked = check->GetValue();
        check->SetValue(m_keepTicked);
        return wxID_CLOSE;
    }

    wxString GetDefaultDescription() const override { return "tip of the day dialog"; }

private:
    TipDialogSeen* m_seen;
    bool m_keepTicked;
};

class AppSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            m_oldConfigHome = old;
        }
        ::setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
    }

    void TearDown() override
    {
        if (m_frame != nullptr) {
            CloseFrame();
        }
        if (m_oldConfigHome) {
            ::setenv("XDG_CONFIG_HOME", m_oldConfigHome->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }

    std::string SettingsDir() const { return m_config.File(kProgramName); }
    std::string SettingsPath() const { return SettingsDir() + "/karveleditor.ini"; }

    void WriteSettings(const std::string& text)
    {
        std::filesystem::create_directories(SettingsDir());
        WriteFile(SettingsPath(), text);
    }

    // A stored value as text; "<missing>" when the key is not there.
    wxString Stored(const char* section, const char* key) const
    {
        return IniProfile(wxString::FromUTF8(SettingsPath())).GetString(section, key, "<missing>");
    }

    // Starts the editor; any dialog fails the test.
    wxFrame* Start()
    {
        wxGetApp().OnInit();
        return FindFrame();
    }

    // Starts the editor expecting the tip dialog, which is answered with the
    // check box ticked or cleared.
    wxFrame* StartWithTip(TipDialogSeen* seen, bool keepTicked = true)
    {
        wxTEST_DIALOG(wxGetApp().OnInit(), ExpectTipDialog(seen, keepTicked));
        return FindFrame();
    }

    // Closes the main window the way the close box does and waits until it
    // is gone; returns its outer size at that moment.
    wxSize CloseFrame()
    {
        const wxSize size = m_frame->GetSize();
        m_frame->Close(true);
        m_frame = nullptr;
        EXPECT_TRUE(WaitFor([] {
            Flush();
            return wxTopLevelWindows.empty();
        })) << "the main window was not destroyed";
        return size;
    }

    wxFrame* m_frame = nullptr;

private:
    wxFrame* FindFrame()
    {
        Flush();
        EXPECT_EQ(wxTopLevelWindows.size(), 1u) << "only the main window should be open";
        if (wxTopLevelWindows.empty()) {
            return nullptr;
        }
        m_frame = dynamic_cast<KarvelFrameCode*>(wxTopLevelWindows.GetFirst()->GetData());
        EXPECT_NE(m_frame, nullptr) << "the top window is not the main window";
        return m_frame;
    }

    TempDir m_config;
    std::optional<std::string> m_oldConfigHome;
};

} // namespace karvel::testing
