// The file types the window's file dialogs list. Patterns take every case
// of the extension, so that SONG.MP3 and Song.Lrc show as well.
#pragma once

#include "path_names.h"

#include <wx/string.h>

namespace karvel {

inline wxString TrackWildcard()
{
    return "MP3 tracks|" + AnyCasePatterns("mp3") + "|All files|*";
}

inline wxString LrcWildcard()
{
    return "LRC files|" + AnyCasePatterns("lrc") + "|All files|*";
}

} // namespace karvel
