// The main window's layout: menus, tool bar, lyrics table, playback row and
// status bar, with every command and control event connected to a virtual
// handler. Each handler here lets its event pass on (skips it); the logic
// class KarvelFrameCode overrides them with the program's behaviour.
#pragma once

#include <wx/frame.h>

class wxBitmapButton;
class wxCloseEvent;
class wxCommandEvent;
class wxGrid;
class wxGridEvent;
class wxMenu;
class wxMenuBar;
class wxScrollEvent;
class wxSlider;
class wxStaticLine;
class wxStatusBar;
class wxTextCtrl;
class wxToolBar;

class KarvelFrame : public wxFrame {
public:
    KarvelFrame(const wxString& title, const wxSize& size);
    ~KarvelFrame() override;

protected:
    virtual void OnClose(wxCloseEvent& event);
    virtual void OnMenuOpen(wxCommandEvent& event);
    virtual void OnSave(wxCommandEvent& event);
    virtual void OnSaveAs(wxCommandEvent& event);
    virtual void OnCloseTrack(wxCommandEvent& event);
    virtual void OnImportLrc(wxCommandEvent& event);
    virtual void OnExportLrc(wxCommandEvent& event);
    virtual void OnExit(wxCommandEvent& event);
    virtual void OnClearTable(wxCommandEvent& event);
    virtual void OnVerify(wxCommandEvent& event);
    virtual void OnUserGuide(wxCommandEvent& event);
    virtual void OnTips(wxCommandEvent& event);
    virtual void OnAbout(wxCommandEvent& event);
    virtual void OnOpen(wxCommandEvent& event);
    virtual void OnCellChange(wxGridEvent& event);
    virtual void OnCellRightClick(wxGridEvent& event);
    virtual void OnPlay(wxCommandEvent& event);
    virtual void OnPause(wxCommandEvent& event);
    virtual void OnSliderChanged(wxScrollEvent& event);
    virtual void OnSliderTrack(wxScrollEvent& event);

    wxMenuBar* m_menubar;
    wxMenu* m_fileMenu;
    wxMenu* m_editMenu;
    wxMenu* m_playbackMenu;
    wxMenu* m_helpMenu;
    wxToolBar* m_toolBar;
    wxGrid* m_grid;
    wxStaticLine* m_staticLine;
    wxBitmapButton* m_playButton;
    wxBitmapButton* m_pauseButton;
    wxSlider* m_slider;
    wxTextCtrl* m_timeText;
    wxStatusBar* m_statusBar;

private:
    void CreateMenus();
    void CreateToolBarTools();
    void CreateLyricsTable();
    wxSizer* CreatePlaybackRow();
    void ConnectHandlers(bool connect);
};
