// Copying a track's tag with a choice of which SYLT frames stay.
#pragma once

#include "sylt.h"

#include <cstdio>

namespace karvel {

enum class SyltCopy {
    KeepOthers, // drop only the SYLT frame sylt_ReadFrames reads; keep the others byte for byte
    DropAll,    // drop every SYLT frame
};

// sylt_CopyTag and sylt_WriteSylt with the choice of SYLT frames; the sylt_
// functions keep the others. The new frame comes before the kept SYLT frames,
// so reading shows it: with a new body the kept ones follow it, written by
// WriteSylt; without one CopyTag writes them. Give both the same choice.
int CopyTag(FILE* out, ID3TAG* id3, SyltCopy sylt);
int WriteSylt(FILE* out, ID3TAG* id3, SyltCopy sylt);

} // namespace karvel
