// The cost of the table following the playback, in the real window: one
// timer tick while no cue is reached, with 10 and with 10,000 rows; how many
// time cells a tick that reaches a cue reads; and the space press, which
// must have written its stamp when its key event returns (and only widens the
// time column for its own cell); beside it, fitting the time column to the
// whole table, as opening and undo do. Runs on a (virtual)
// display with the media control playing the track given as argument.
// Prints median times; not a test.
#include "cue_tracker.h"
#include "karvel_app.h"
#include "karvel_frame_code.h"
#include "table_commands.h"

#include <wx/grid.h>
#include <wx/mediactrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(KarvelEditorApp);

namespace {

using Clock = std::chrono::steady_clock;

// The window's members the benchmark drives.
class BenchPeer : public KarvelFrameCode {
public:
    BenchPeer() = delete;
    static wxGrid* Grid(KarvelFrameCode* f) { return f->*(&BenchPeer::m_grid); }
    static wxMediaCtrl* Media(KarvelFrameCode* f) { return f->*(&BenchPeer::m_mediaCtrl); }
    static wxTimer* Timer(KarvelFrameCode* f) { return f->*(&BenchPeer::m_timer); }
    static wxStopWatch& StopWatch(KarvelFrameCode* f) { return f->*(&BenchPeer::m_stopWatch); }
    static wxLongLong_t& ClockStart(KarvelFrameCode* f) { return f->*(&BenchPeer::m_clockStartMs); }
    static karvel::CueTracker& Cues(KarvelFrameCode* f) { return f->*(&BenchPeer::m_cues); }
    static bool& Playing(KarvelFrameCode* f) { return f->*(&BenchPeer::m_playing); }
    static void FitWholeTimeColumn(KarvelFrameCode* f) { (f->*(&BenchPeer::FitTimeColumn))(); }
};

// A time column that counts the cells the search reads.
class CountingColumn : public karvel::TimeColumn {
public:
    explicit CountingColumn(int rows) : m_rows(rows) {}
    int RowCount() const override { return m_rows; }
    std::string TimeCell(int row) const override
    {
        ++reads;
        return karvel::FormatCentiseconds(int64_t(row) * 10);
    }
    mutable long reads = 0;

private:
    int m_rows;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Pump()
{
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

// Rows a tenth of a second apart, and the entry row.
void FillTable(wxGrid* grid, int rows)
{
    grid->ClearGrid();
    if (grid->GetNumberRows() > 0) {
        grid->DeleteRows(0, grid->GetNumberRows());
    }
    grid->AppendRows(rows + 1);
    for (int r = 0; r < rows; ++r) {
        grid->SetCellValue(r, 0, wxString::FromUTF8(karvel::FormatCentiseconds(int64_t(r) * 10)));
        grid->SetCellValue(r, 1, "line");
    }
}

// Median time of one tick, in microseconds, while no cue is reached: the
// stopwatch is frozen before the next cue and the highlight has faded.
double TickWithoutCue(KarvelFrameCode* frame, int rows)
{
    FillTable(BenchPeer::Grid(frame), rows);
    BenchPeer::Playing(frame) = true;
    karvel::CueTracker& cues = BenchPeer::Cues(frame);
    cues.Restart();
    // The same clock position and a cue beyond it for both table sizes, so
    // only the table differs.
    cues.cueRow = rows / 2;
    cues.cueTime = 25000;
    BenchPeer::StopWatch(frame).Start(2000);
    BenchPeer::StopWatch(frame).Pause();
    wxTimerEvent tick(*BenchPeer::Timer(frame));
    std::vector<double> samples;
    for (int batch = 0; batch < 21; ++batch) {
        const auto start = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            frame->ProcessWindowEvent(tick);
        }
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                          1000);
    }
    BenchPeer::Playing(frame) = false;
    return Median(samples);
}

// Median time of a space press on the row in the middle of the table, in
// microseconds, and whether every press had written its stamp when its key
// event returned.
double SpacePress(KarvelFrameCode* frame, int rows, bool* stampedInside)
{
    wxGrid* grid = BenchPeer::Grid(frame);
    FillTable(grid, rows);
    BenchPeer::Playing(frame) = true;
    *stampedInside = true;
    std::vector<double> samples;
    for (int i = 0; i < 51; ++i) {
        const int row = rows / 2;
        grid->SetCellValue(row, 0, "");
        grid->SetGridCursor(row, 0);
        // Mid-run: the cue is the row under the cursor and the clock just past it.
        BenchPeer::Cues(frame).Restart();
        BenchPeer::Cues(frame).cueRow = row;
        BenchPeer::Cues(frame).cueTime = row * 100;
        BenchPeer::StopWatch(frame).Start(row * 100 + 50);
        BenchPeer::StopWatch(frame).Pause();
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_SPACE;
        key.SetEventObject(frame);
        const auto start = Clock::now();
        frame->ProcessWindowEvent(key);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (grid->GetCellValue(row, 0).empty()) {
            *stampedInside = false;
        }
    }
    BenchPeer::Playing(frame) = false;
    return Median(samples);
}

// Median time of fitting the time column to the whole table (as opening,
// importing, clearing and undoing do), in microseconds.
double WholeColumnFit(KarvelFrameCode* frame, int rows)
{
    FillTable(BenchPeer::Grid(frame), rows);
    std::vector<double> samples;
    for (int i = 0; i < 11; ++i) {
        const auto start = Clock::now();
        BenchPeer::FitWholeTimeColumn(frame);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return Median(samples);
}

// Cells read by one tick that reaches a cue, averaged over a run through
// the whole table (toolkit-free: the same search the window runs).
double CellsReadPerReachedCue(int rows)
{
    const CountingColumn column(rows);
    karvel::CueTracker cues;
    cues.Restart();
    cues.FindNextCue(0, column);
    column.reads = 0;
    long reached = 0;
    for (int64_t t = 0; t <= int64_t(rows) * 100; t += 100) {
        bool now = false;
        cues.UpdateHighlight(t, column, &now);
        reached += now ? 1 : 0;
    }
    return reached == 0 ? 0 : double(column.reads) / reached;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: playback_bench TRACK.mp3\n");
        return 2;
    }
    wxApp::SetInstance(new KarvelEditorApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    auto* frame = new KarvelFrameCode("bench", wxSize(600, 500));
    frame->Show();
    BenchPeer::Timer(frame)->Stop(); // the benchmark sends the ticks
    wxGetApp().m_syncTimer = true;
    BenchPeer::ClockStart(frame) = 0; // the stopwatch alone is the position

    wxMediaCtrl* media = BenchPeer::Media(frame);
    media->Load(wxString::FromUTF8(argv[1]));
    Pump();
    media->Play();
    for (int i = 0; i < 200 && media->GetState() != wxMEDIASTATE_PLAYING; ++i) {
        Pump();
    }
    if (media->GetState() != wxMEDIASTATE_PLAYING) {
        std::fprintf(stderr, "the track does not play\n");
        return 1;
    }

    std::printf("%-40s %12s %12s\n", "", "10 rows", "10,000 rows");
    const double tick10 = TickWithoutCue(frame, 10);
    const double tick10k = TickWithoutCue(frame, 10000);
    std::printf("%-40s %9.2f us %9.2f us\n", "tick, no cue reached (median)", tick10, tick10k);
    std::printf("%-40s %12.2f %12.2f\n", "cells read per tick reaching a cue",
                CellsReadPerReachedCue(10), CellsReadPerReachedCue(10000));
    bool inside10 = false;
    bool inside10k = false;
    const double press10 = SpacePress(frame, 10, &inside10);
    const double press10k = SpacePress(frame, 10000, &inside10k);
    std::printf("%-40s %9.1f us %9.1f us\n", "space press, key event (median)", press10, press10k);
    std::printf("%-40s %12s %12s\n", "stamp written inside the key event", inside10 ? "yes" : "NO",
                inside10k ? "yes" : "NO");
    std::printf("%-40s %9.1f us %9.1f us\n", "time column fitted to the whole table",
                WholeColumnFit(frame, 10), WholeColumnFit(frame, 10000));

    media->Stop();
    frame->Destroy();
    Pump();
    wxEntryCleanup();
    return inside10 && inside10k ? 0 : 1;
}
