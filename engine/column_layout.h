// How the lyrics table shares its width between its two columns, without
// the toolkit: the time column is as wide as the widest time it shows, the
// lyrics column takes the width the window leaves it. A width the user sets
// by dragging a column's edge is kept: that column follows nothing any more.
#pragma once

namespace karvel {

// Room around a time text in its cell (the cell's margins and grid line,
// and a little air), in pixels.
inline constexpr int kTimeTextPadding = 12;
// The lyrics column fills no narrower than this; a narrower table scrolls.
inline constexpr int kLyricsMinimumWidth = 120;

// The width a column needs for text measuring textWidth: the text with its
// padding, never narrower than startWidth (an empty column keeps that).
int FittedColumnWidth(int textWidth, int padding, int startWidth);

// The width of the column that fills the table: what clientWidth leaves
// beside the other columns (otherColumnsWidth), never narrower than minimum;
// below it the table scrolls instead.
int FillingColumnWidth(int clientWidth, int otherColumnsWidth, int minimum);

class ColumnLayout {
public:
    enum Column { Time = 0, Lyrics = 1 };

    // The columns start at these widths; padding goes around a measured
    // time text; the lyrics column fills no narrower than lyricsMinimum.
    ColumnLayout(int timeStart, int lyricsStart, int padding, int lyricsMinimum);

    int TimeWidth() const { return m_time; }
    int LyricsWidth() const { return m_lyrics; }

    // The table has clientWidth for its columns now.
    void SetClientWidth(int clientWidth);
    // The whole time column was measured: its widest text (the label
    // included) measures textWidth. The column grows or shrinks to fit.
    void FitTime(int textWidth);
    // One time text changed and measures textWidth: the column grows if
    // the text needs it and never shrinks (the other texts were not
    // measured).
    void WidenTime(int textWidth);
    // The user dragged column to width.
    void Dragged(Column column, int width);
    // The user gave column back its automatic width: the lyrics column
    // fills the table again; the time column fits its texts from the next
    // FitTime on.
    void Release(Column column);

private:
    void FillLyrics();

    int m_timeStart;
    int m_padding;
    int m_lyricsMinimum;
    int m_time;
    int m_lyrics;
    int m_clientWidth = -1; // unknown until the first SetClientWidth
    bool m_timeDragged = false;
    bool m_lyricsDragged = false;
};

} // namespace karvel
