// Support for tests that drive the real main window under a (virtual)
// display: waiting for asynchronous events, answering dialogs, and failing
// fast on any dialog a test did not expect.
#pragma once

#include <gtest/gtest.h>

#include <wx/wx.h>

#include <functional>
#include <ostream>

// Failure messages show wxString values as text.
inline void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_string() << '"';
}

// Dialog expectations report through GoogleTest.
class KarvelDialogHook;
#define wxTEST_DIALOG_HOOK_CLASS KarvelDialogHook
#include <wx/testing.h>

class KarvelDialogHook : public wxTestingModalHook {
public:
    explicit KarvelDialogHook(const char* file = nullptr, int line = 0, const char* func = nullptr)
        : wxTestingModalHook(file, line, func)
    {
    }

protected:
    void ReportFailure(const wxString& msg) override { ADD_FAILURE() << msg.utf8_string(); }
};

namespace karvel::testing {

// Runs the toolkit until done() holds or the timeout passes; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000);

// Lets pending events, idle processing and deferred deletions run.
void Flush();

// The child window of that name and type; a test failure when there is none.
template <typename T>
T* FindNamed(const char* name, wxWindow* parent)
{
    auto* window = dynamic_cast<T*>(wxWindow::FindWindowByName(name, parent));
    EXPECT_NE(window, nullptr) << name;
    return window;
}

// The message of the last message box shown through an expectation.
struct MessageBoxSeen {
    wxString message;
    wxString caption;
    long style = 0;
};

// An expectation for one wxMessageDialog: records what it said and answers
// with the given button.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog> {
public:
    ExpectMessage(int answer, MessageBoxSeen* seen = nullptr) : m_answer(answer), m_seen(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        if (m_seen != nullptr) {
            m_seen->message = dlg->GetMessage();
            m_seen->caption = dlg->GetTitle();
            m_seen->style = dlg->GetMessageDialogStyle();
        }
        return m_answer;
    }

private:
    int m_answer;
    MessageBoxSeen* m_seen;
};

} // namespace karvel::testing
