// LrcText to SYLT bodies with a chosen heading, beside sylt_FromLrc (which
// always writes the program's own heading).
#pragma once

#include "sylt.h"
#include "sylt_body.h"

#include <string>

namespace karvel {

// The SYLT body of entry-layout LrcText under the given heading: ASCII texts
// (descriptor included) under encoding 0, anything else as UTF-16 with a
// byte-order mark. Throws std::bad_alloc.
std::string SyltBodyFromLrc(const char* lrc, const sylt_body::Heading& heading);

// sylt_FromLrc for a save into the track open in id3 (after sylt_ReadHeader):
// the new body keeps the language, content type and descriptor of the SYLT
// frame the save replaces, or the defaults when the track has none. Loads
// title, artist and album as sylt_ReadFrames does. Returns 0, with sylt
// null, when memory cannot be obtained.
int FromLrcKeepingHeading(ID3TAG* id3);

} // namespace karvel
