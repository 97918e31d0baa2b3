// How the frames of an ID3v2 tag are laid out on disk, shared by the frame
// walk that reads a tag and the one that copies it, so both always agree.
#pragma once

#include "sylt.h"

#include <cstdint>
#include <cstdio>

namespace karvel::id3 {

constexpr int kTagHeaderLength = 10;

// Size of a file in bytes, or -1; the file position is kept.
int64_t FileSize(FILE* fp);

// Length of the extended header that follows the tag header, size field
// included, or 0 when the tag has none. ID3v2.3 counts the size without its
// own four bytes, ID3v2.4 with them (and syncsafe). Never less than the size
// field itself, never beyond the end of the tag.
int64_t ExtendedHeaderLength(FILE* fp, const ID3TAG& tag);

// The same length as the size field declares it: 0 when the tag has none,
// -1 when the field cannot be read.
int64_t DeclaredExtendedHeaderLength(FILE* fp, const ID3TAG& tag);

// True when the extended header, if any, can be read and lies inside the tag.
bool ExtendedHeaderFits(FILE* fp, const ID3TAG& tag);

// One frame header as it stands in the file.
struct FrameHeader {
    uint8_t raw[10];    // the header bytes
    int length;         // 6 (version 2) or 10
    uint32_t bodySize;  // decoded by the tag's frame size coding
    bool IsPadding() const;
    bool Is(const char* id3v3Id, const char* id3v2Id) const;
};

// Where the frames are and how their sizes are coded.
struct FrameLayout {
    int version;
    bool syncsafeSizes;
    int64_t tagEnd; // offset just past the tag (10 + tag size)
    int HeaderLength() const { return version == 2 ? 6 : 10; }
};

// Works out the frame size coding of a tag whose frames begin at
// framesStart. Version 2: 3-byte plain sizes. Version 3: syncsafe when the
// tag's flag 0x80 is set. Version 4 is syncsafe by its standard (ID3v2.4
// structure, 4.1), but some writers used plain sizes: when the syncsafe walk
// does not land on frame ids, padding or the end of the tag and a plain walk
// does, the tag is read with plain sizes. The file position is kept.
FrameLayout DecideFrameLayout(FILE* fp, const ID3TAG& tag, int64_t framesStart);

// Reads the frame header at the current position. False at the end of the
// file or when the header would not fit in the tag.
bool ReadFrameHeader(FILE* fp, const FrameLayout& layout, int64_t position, FrameHeader* header);

} // namespace karvel::id3
