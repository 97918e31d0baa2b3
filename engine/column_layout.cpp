/*
 * Keeps the widths of the time and lyrics columns. The time column follows measured text through
 * FitTime and WidenTime, and the lyrics column gets whatever the client width leaves. Each change
 * that can move the time width or the client width ends in FillLyrics, so the lyrics width is
 * always derived last. The dragged flags freeze a column until Release.
 */
#include "column_layout.h"

#include <algorithm>

namespace karvel {

int FittedColumnWidth(int textWidth, int padding, int startWidth)
{
    return std::max(startWidth, textWidth + padding);
}

int FillingColumnWidth(int clientWidth, int otherColumnsWidth, int minimum)
{
    return std::max(minimum, clientWidth - otherColumnsWidth);
}

ColumnLayout::ColumnLayout(int timeStart, int lyricsStart, int padding, int lyricsMinimum)
    : m_timeStart(timeStart),
      m_padding(padding),
      m_lyricsMinimum(lyricsMinimum),
      m_time(timeStart),
      m_lyrics(lyricsStart)
{
}

void ColumnLayout::SetClientWidth(int clientWidth)
{
    m_clientWidth = clientWidth;
    FillLyrics();
}

void ColumnLayout::FitTime(int textWidth)
{
    if (!m_timeDragged) {
        m_time = FittedColumnWidth(textWidth, m_padding, m_timeStart);
        FillLyrics();
    }
}

void ColumnLayout::WidenTime(int textWidth)
{
    if (!m_timeDragged) {
        // Taking the maximum means one short new text never narrows a column that older,
        // unmeasured texts may still need.
        m_time = std::max(m_time, FittedColumnWidth(textWidth, m_padding, m_timeStart));
        FillLyrics();
    }
}

void ColumnLayout::Dragged(Column column, int width)
{
    if (column == Time) {
        m_time = width;
        m_timeDragged = true;
        FillLyrics();
    } else {
        m_lyrics = width;
        // A dragged lyrics width is not refilled here, since FillLyrics leaves it alone until
        // Release.
        m_lyricsDragged = true;
    }
}

void ColumnLayout::Release(Column column)
{
    if (column == Time) {
        m_timeDragged = false;
    } else {
        m_lyricsDragged = false;
    }
    FillLyrics();
}

void ColumnLayout::FillLyrics()
{
    // Before the table has a width, the lyrics column keeps its start.
    if (!m_lyricsDragged && m_clientWidth >= 0) {
        // With client 500 and time 80 the lyrics column gets 420; with client 150 it would get 70,
        // so the minimum of 120 applies and the table scrolls.
        m_lyrics = FillingColumnWidth(m_clientWidth, m_time, m_lyricsMinimum);
    }
}

} // namespace karvel
