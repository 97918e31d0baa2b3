/*
 * Maps each Picture to an embedded SVG source and a square size in pixels. PictureBundle and
 * PictureSize both go through SourceOf, so the size a bundle is built at matches the size
 * reported.
 */
#include "pictures.h"

#include "svg_sources.h"

namespace karvel {

namespace {

struct Source {
    const char* svg;
    int size;
};

Source SourceOf(Picture picture)
{
    switch (picture) {
    case Picture::Open:
        return {svg::kOpen, 48};
    case Picture::Save:
        return {svg::kSave, 48};
    case Picture::Import:
        return {svg::kImport, 48};
    case Picture::Export:
        return {svg::kExport, 48};
    case Picture::Play:
        return {svg::kPlay, 16};
    case Picture::Pause:
        return {svg::kPause, 16};
    case Picture::WindowIcon:
        return {svg::kKarveleditor, 32};
    case Picture::AboutIcon:
        return {svg::kAbout, 64};
    }
    // Reached only for a value outside the listed enumerators, which falls back to the window icon
    // source at 32.
    return {svg::kKarveleditor, 32};
}

} // namespace

wxBitmapBundle PictureBundle(Picture picture)
{
    const Source source = SourceOf(picture);
    return wxBitmapBundle::FromSVG(source.svg, wxSize(source.size, source.size));
}

wxSize PictureSize(Picture picture)
{
    const int size = SourceOf(picture).size;
    return wxSize(size, size);
}

} // namespace karvel
