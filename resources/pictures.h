// The program's built-in pictures, drawn as SVG and rendered by the toolkit
// at whatever scale the screen needs.
#pragma once

#include <wx/bmpbndl.h>

namespace karvel {

enum class Picture {
    Open,       // tool, 48 x 48
    Save,       // tool, 48 x 48
    Import,     // tool, 48 x 48
    Export,     // tool, 48 x 48
    Play,       // button, 16 x 16
    Pause,      // button, 16 x 16
    WindowIcon, // 32 x 32
    AboutIcon,  // 64 x 64
};

// The picture at its nominal size, crisp at any display scale.
wxBitmapBundle PictureBundle(Picture picture);

// The nominal size in pixels.
wxSize PictureSize(Picture picture);

} // namespace karvel
