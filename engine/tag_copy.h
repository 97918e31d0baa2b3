// Copying a track's tag with a choice of which SYLT frames stay, and of a
// USLT frame to write beside the new SYLT frame.
#pragma once

#include "sylt.h"
#include "uslt_lyrics.h"

#include <cstdio>
#include <optional>

namespace karvel {

enum class SyltCopy {
    KeepOthers, // drop only the SYLT frame sylt_ReadFrames reads; keep the others byte for byte
    DropAll,    // drop every SYLT frame
};

struct TagEdit {
    SyltCopy sylt = SyltCopy::KeepOthers;
    // A USLT frame to write after the SYLT frames; the USLT frame of the same
    // language and descriptor, if any, is left out of the copy.
    std::optional<UsltFrame> uslt;
};

// sylt_CopyTag and sylt_WriteSylt with these choices; the sylt_ functions
// keep the other SYLT frames and write no USLT. The new frame comes before
// the kept SYLT frames, so reading shows it: with a new body the kept ones
// follow it, written by WriteSylt; without one CopyTag writes them. Give
// CopyTag, WriteSylt and WriteUslt the same edit, in that order.
int CopyTag(FILE* out, ID3TAG* id3, const TagEdit& edit);
int WriteSylt(FILE* out, ID3TAG* id3, const TagEdit& edit);

// Appends edit.uslt (when set) as a frame of the tag's version. Returns 1,
// also when there is nothing to write, or 0 when writing failed.
int WriteUslt(FILE* out, ID3TAG* id3, const TagEdit& edit);

} // namespace karvel
