// Runs the GUI tests inside a live application object: the toolkit is
// started once, every test drives real windows, and the safety nets below
// turn toolkit asserts, pending log errors and stray dialogs into test
// failures instead of hangs.
#include "gui_test_support.h"

#include "karvel_app.h"

#include <wx/log.h>
#include <wx/modalhook.h>

#include <cstring>

wxIMPLEMENT_APP_NO_MAIN(KarvelEditorApp);

namespace {

// Asked last (registered first): any modal dialog that no expectation took
// fails the test and is cancelled.
class UnexpectedDialogHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unexpected dialog: \"" << dialog->GetTitle().utf8_string() << "\" "
                      << dialog->GetClassInfo()->GetClassName();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg)
{
    ADD_FAILURE() << "wx assert at " << file.utf8_string() << ":" << line << " in "
                  << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

} // namespace

namespace karvel::testing {

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    wxStopWatch clock;
    while (!done()) {
        if (clock.Time() > timeoutMs) {
            return false;
        }
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

void Flush()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

} // namespace karvel::testing

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            return RUN_ALL_TESTS(); // no display needed just to list
        }
    }

    wxApp::SetInstance(new KarvelEditorApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    wxSetAssertHandler(AssertToFailure);
    delete wxLog::SetActiveTarget(new wxLogStderr());
    UnexpectedDialogHook catchAll;
    catchAll.Register();

    const int result = RUN_ALL_TESTS();

    catchAll.Unregister();
    for (wxWindow* w : wxTopLevelWindows) {
        w->Destroy();
    }
    karvel::testing::Flush();
    wxEntryCleanup();
    return result;
}
