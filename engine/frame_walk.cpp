#include "frame_walk.h"

#include <cstring>
#include <vector>

namespace karvel::id3 {

namespace {

bool IsFrameIdChar(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool ValidSyncsafe(const uint8_t bytes[4])
{
    return ((bytes[0] | bytes[1] | bytes[2] | bytes[3]) & 0x80) == 0;
}

// True when every byte from position up to tagEnd is zero (padding).
bool ZeroUpTo(FILE* fp, int64_t position, int64_t tagEnd)
{
    if (fseeko(fp, position, SEEK_SET) != 0) {
        return false;
    }
    uint8_t chunk[4096];
    for (int64_t left = tagEnd - position; left > 0;) {
        const size_t want = left < static_cast<int64_t>(sizeof chunk) ? left : sizeof chunk;
        const size_t got = fread(chunk, 1, want, fp);
        for (size_t i = 0; i < got; ++i) {
            if (chunk[i] != 0) {
                return false;
            }
        }
        if (got < want) {
            return true; // the file ends inside the padding
        }
        left -= got;
    }
    return true;
}

// Walks version 4 frame headers with the given size coding and tells whether
// the walk stays on frame ids and ends at padding or at the end of the tag.
bool WalkLands(FILE* fp, int64_t framesStart, int64_t tagEnd, bool syncsafe)
{
    int64_t position = framesStart;
    while (position < tagEnd) {
        if (tagEnd - position < 10) {
            return ZeroUpTo(fp, position, tagEnd);
        }
        uint8_t raw[10];
        if (fseeko(fp, position, SEEK_SET) != 0 || fread(raw, 1, 10, fp) != 10) {
            return false;
        }
        if ((raw[0] | raw[1] | raw[2] | raw[3]) == 0) {
            return ZeroUpTo(fp, position, tagEnd);
        }
        for (int i = 0; i < 4; ++i) {
            if (!IsFrameIdChar(raw[i])) {
                return false;
            }
        }
        if (syncsafe && !ValidSyncsafe(raw + 4)) {
            return false;
        }
        // Sizes are unsigned 32-bit: add them in 64 bits, or 10 + 0xFFFFFFF6
        // wraps to 0 and the walk never moves.
        position += int64_t{10} + static_cast<uint32_t>(sylt_DecodeInt32(raw + 4, syncsafe));
    }
    return position == tagEnd;
}

} // namespace

int64_t FileSize(FILE* fp)
{
    const int64_t here = ftello(fp);
    if (here < 0 || fseeko(fp, 0, SEEK_END) != 0) {
        return -1;
    }
    const int64_t size = ftello(fp);
    if (fseeko(fp, here, SEEK_SET) != 0) {
        return -1;
    }
    return size;
}

int64_t DeclaredExtendedHeaderLength(FILE* fp, const ID3TAG& tag)
{
    if ((tag.version != 3 && tag.version != 4) || (tag.flags & kTagFlagExtHeader) == 0) {
        return 0;
    }
    uint8_t field[4];
    if (fseeko(fp, kTagHeaderLength, SEEK_SET) != 0 || fread(field, 1, 4, fp) != 4) {
        return -1;
    }
    if (tag.version == 3) {
        // ID3v2.3, 3.2: the size excludes the size field itself.
        return 4 + static_cast<int64_t>(static_cast<uint32_t>(
                       sylt_DecodeInt32(field, (tag.flags & kTagFlagSyncsafe) != 0)));
    }
    // ID3v2.4, 3.2: syncsafe and including the size field.
    const int64_t length = static_cast<uint32_t>(sylt_DecodeInt32(field, ValidSyncsafe(field)));
    return length < 4 ? 4 : length; // frames cannot begin inside the size field
}

int64_t ExtendedHeaderLength(FILE* fp, const ID3TAG& tag)
{
    const int64_t tagSize = tag.size;
    const int64_t declared = DeclaredExtendedHeaderLength(fp, tag);
    if (declared < 0) {
        return tagSize; // the tag is cut short: no frames can follow
    }
    return declared < tagSize ? declared : tagSize;
}

bool ExtendedHeaderFits(FILE* fp, const ID3TAG& tag)
{
    const int64_t declared = DeclaredExtendedHeaderLength(fp, tag);
    return declared >= 0 && declared <= tag.size;
}

bool FrameHeader::IsPadding() const
{
    const int idLength = length == 6 ? 3 : 4;
    for (int i = 0; i < idLength; ++i) {
        if (raw[i] != 0) {
            return false;
        }
    }
    return true;
}

bool FrameHeader::Is(const char* id3v3Id, const char* id3v2Id) const
{
    return length == 6 ? std::memcmp(raw, id3v2Id, 3) == 0 : std::memcmp(raw, id3v3Id, 4) == 0;
}

FrameLayout DecideFrameLayout(FILE* fp, const ID3TAG& tag, int64_t framesStart)
{
    FrameLayout layout{tag.version, false, kTagHeaderLength + static_cast<int64_t>(tag.size)};
    if (tag.version == 3) {
        layout.syncsafeSizes = (tag.flags & kTagFlagSyncsafe) != 0;
    } else if (tag.version == 4) {
        const int64_t here = ftello(fp);
        layout.syncsafeSizes = WalkLands(fp, framesStart, layout.tagEnd, true) ||
                               !WalkLands(fp, framesStart, layout.tagEnd, false);
        fseeko(fp, here, SEEK_SET);
    }
    return layout;
}

bool ReadFrameHeader(FILE* fp, const FrameLayout& layout, int64_t position, FrameHeader* header)
{
    header->length = layout.HeaderLength();
    if (position + header->length > layout.tagEnd) {
        return false;
    }
    if (fseeko(fp, position, SEEK_SET) != 0 ||
        fread(header->raw, 1, header->length, fp) != static_cast<size_t>(header->length)) {
        return false;
    }
    if (layout.version == 2) {
        header->bodySize = header->raw[3] << 16 | header->raw[4] << 8 | header->raw[5];
    } else {
        header->bodySize =
            static_cast<uint32_t>(sylt_DecodeInt32(header->raw + 4, layout.syncsafeSizes));
    }
    return true;
}

} // namespace karvel::id3
