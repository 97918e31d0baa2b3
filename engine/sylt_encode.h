// LrcText to SYLT bodies with a chosen heading, beside sylt_FromLrc (which
// always writes the program's own heading).
#pragma once

#include "sylt.h"
#include "sylt_body.h"

#include <string>
#include <vector>

namespace karvel {

// One item of LrcText: a time tag's time (kSyltNoTime for "[]" and "<>")
// and the text that follows it up to the next tag.
struct LrcItem {
    std::string text;
    int32_t ms;
};

// Splits LrcText into its items, recognising tags exactly as sylt_FromLrc
// does. Returns the text before the first tag when there is no tag at all
// (otherwise that text begins the first item). Throws std::bad_alloc.
std::string SplitLrcItems(const char* lrc, std::vector<LrcItem>* items);

// The SYLT body of entry-layout LrcText under the given heading: ASCII texts
// (descriptor included) under encoding 0, anything else as UTF-16 with a
// byte-order mark. Throws std::bad_alloc.
std::string SyltBodyFromLrc(const char* lrc, const sylt_body::Heading& heading);

// sylt_FromLrc for a save into the track open in id3 (after sylt_ReadHeader):
// the new body keeps the language, content type and descriptor of the SYLT
// frame the save replaces, or those of defaults when the track has none. Loads
// title, artist and album as sylt_ReadFrames does. Returns 0, with sylt
// null, when memory cannot be obtained. The heading used goes to *used.
int FromLrcKeepingHeading(ID3TAG* id3, const sylt_body::Heading& defaults,
                          sylt_body::Heading* used);

} // namespace karvel
