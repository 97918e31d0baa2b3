// How an ID3v2 tag is laid out on disk: the one reading of the tag header,
// and the one frame walk that both the reader and the copier of a tag use,
// so a save always copies exactly the frames that reading found.
#pragma once

#include "sylt.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace karvel::id3 {

constexpr int kTagHeaderLength = 10;

// ID3v2.4 frame format flags (second flag byte, ID3v2.4 structure, 4.1.2).
constexpr uint8_t kFrameFlagUnsynchronised = 0x02;
constexpr uint8_t kFrameFlagDataLength = 0x01;

// Size of a file in bytes, or -1; the file position is kept.
int64_t FileSize(FILE* fp);

// The ten bytes at the start of a file that begins with "ID3".
struct TagHeader {
    uint8_t raw[kTagHeaderLength];
    uint8_t Version() const { return raw[3]; }
    uint8_t Flags() const { return raw[5]; }
    uint32_t Size() const; // bytes after the header, syncsafe in every version
    bool Usable() const { return Version() >= 2 && Version() <= 4; }
};

enum class HeaderRead { Found, Absent, Failed };

// Reads the first ten bytes of the file. Found when they begin with "ID3"
// (whatever the version), Absent when they do not or the file is shorter,
// Failed when seeking or reading failed (errno tells why).
HeaderRead ReadTagHeader(FILE* fp, TagHeader* header);

// A frame found by the walk, inside TagImage::bytes.
struct FrameSpot {
    size_t offset;     // of the frame header
    int headerLength;  // 6 (version 2) or 10
    uint32_t bodySize; // as stored
    bool complete;     // false only for the first SYLT frame when its body runs past the tag; it ends the walk
    char id[5];        // zero-terminated
    bool Is(const char* id3v3Id, const char* id3v2Id) const;
};

// A tag loaded into memory and walked.
struct TagImage {
    TagHeader header;
    // Everything after the header up to the end of the tag, as far as the
    // file holds it. In versions 2 and 3 with the tag flag 0x80 the
    // unsynchronisation is undone here, extended header included; version
    // 4 undoes it per frame (FrameContent, FrameForCopy).
    std::vector<uint8_t> bytes;
    size_t extendedLength = 0; // the extended header at the start of bytes, copied as it stands
    std::vector<FrameSpot> frames;

    // The flags byte a copy of this tag writes: never unsynchronised, and
    // the extended-header flag only when an extended header is copied.
    uint8_t CopyFlags() const;
};

// Loads the tag of a file that starts with a tag of version 2, 3 or 4 and
// walks its frames. The walk stops at padding, at a header that is not a
// frame (an identifier of other characters than A-Z and 0-9, or a frame
// that would run past the end of the tag) and at the end of the tag. False
// when the file cannot be read (errno tells why) or memory runs out.
bool LoadTag(FILE* fp, TagImage* tag);

// The body of a frame as its readers see it: for version 4, the data
// length indicator skipped and the unsynchronisation undone.
std::string FrameContent(const TagImage& tag, const FrameSpot& frame);

// The frame as a copy of the tag writes it: unsynchronisation undone
// (version 4: format flag 0x02 cleared), version 4 sizes syncsafe. False,
// with errno EFBIG, when the frame is too large to be written so.
bool FrameForCopy(const TagImage& tag, const FrameSpot& frame, std::string* out);

// Undoes unsynchronisation: every FF 00 becomes FF.
std::vector<uint8_t> Desynchronise(const uint8_t* bytes, size_t n);

} // namespace karvel::id3
