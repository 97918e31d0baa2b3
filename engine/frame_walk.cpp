#include "frame_walk.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace karvel::id3 {

namespace {

constexpr uint32_t kMaxSyncsafe = 0x0FFFFFFF; // 28 bits

bool IsFrameIdChar(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool ValidSyncsafe(const uint8_t bytes[4])
{
    return ((bytes[0] | bytes[1] | bytes[2] | bytes[3]) & 0x80) == 0;
}

bool AllZero(const uint8_t* bytes, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

bool IsFrameId(const uint8_t* bytes, int length)
{
    for (int i = 0; i < length; ++i) {
        if (!IsFrameIdChar(bytes[i])) {
            return false;
        }
    }
    return true;
}

bool HasSylt(const std::vector<FrameSpot>& frames)
{
    for (const FrameSpot& frame : frames) {
        if (frame.Is("SYLT", "SLT")) {
            return true;
        }
    }
    return false;
}

struct Walk {
    std::vector<FrameSpot> frames;
    size_t reached = 0; // end of the last whole frame
    bool landed = false; // ended at the end of the tag or at padding that runs to it
};

// Walks frame headers from start with one size coding.
Walk WalkFrames(const std::vector<uint8_t>& bytes, size_t start, int version, bool syncsafe)
{
    Walk walk;
    const int headerLength = version == 2 ? 6 : 10;
    const int idLength = version == 2 ? 3 : 4;
    const size_t end = bytes.size();
    size_t position = start;
    walk.reached = start;
    while (position < end) {
        const uint8_t* header = bytes.data() + position;
        if (end - position < static_cast<size_t>(headerLength) || AllZero(header, idLength)) {
            walk.landed = AllZero(header, end - position);
            return walk;
        }
        if (!IsFrameId(header, idLength)) {
            return walk;
        }
        FrameSpot spot{position, headerLength, 0, true, {}};
        std::memcpy(spot.id, header, idLength);
        if (version == 2) {
            spot.bodySize = header[3] << 16 | header[4] << 8 | header[5];
        } else if (syncsafe && !ValidSyncsafe(header + 4)) {
            return walk;
        } else {
            spot.bodySize = static_cast<uint32_t>(sylt_DecodeInt32(header + 4, syncsafe));
        }
        if (spot.bodySize > end - position - headerLength) {
            // The first SYLT frame cut short is still the lyrics frame:
            // reading reports it as invalid instead of missing.
            if (spot.Is("SYLT", "SLT") && !HasSylt(walk.frames)) {
                spot.complete = false;
                walk.frames.push_back(spot);
            }
            return walk;
        }
        walk.frames.push_back(spot);
        position += headerLength + static_cast<size_t>(spot.bodySize);
        walk.reached = position;
    }
    walk.landed = true;
    return walk;
}

// Length of the extended header at the start of bytes, or 0 when there is
// none to copy. *framesLost is set when a declared extended header does not
// fit in the tag: no reader finds a frame after it.
size_t ExtendedHeaderLength(const TagImage& tag, bool* framesLost)
{
    *framesLost = false;
    const uint8_t version = tag.header.Version();
    if ((version != 3 && version != 4) || (tag.header.Flags() & kTagFlagExtHeader) == 0) {
        return 0;
    }
    const std::vector<uint8_t>& bytes = tag.bytes;
    if (bytes.size() >= 4 && IsFrameId(bytes.data(), 4)) {
        return 0; // the flag is set, but a frame starts right after the header
    }
    if (bytes.size() < 4) {
        *framesLost = true;
        return 0;
    }
    uint64_t length;
    if (version == 3) {
        // ID3v2.3, 3.2: the size excludes the size field itself.
        length = 4 + static_cast<uint64_t>(static_cast<uint32_t>(sylt_DecodeInt32(bytes.data(), false)));
    } else {
        // ID3v2.4, 3.2: syncsafe and including the size field.
        length = static_cast<uint32_t>(sylt_DecodeInt32(bytes.data(), ValidSyncsafe(bytes.data())));
        length = length < 4 ? 4 : length; // frames cannot begin inside the size field
    }
    if (length > bytes.size()) {
        *framesLost = true;
        return 0;
    }
    return static_cast<size_t>(length);
}

bool FrameIsUnsynchronised(const TagImage& tag, const FrameSpot& frame)
{
    return tag.header.Version() == 4 &&
           ((tag.bytes[frame.offset + 9] & kFrameFlagUnsynchronised) != 0 ||
            (tag.header.Flags() & kTagFlagUnsynchronised) != 0);
}

// Where the data of a version 4 frame starts inside its body: after the
// data length indicator when the frame has one.
size_t DataStart(const TagImage& tag, const FrameSpot& frame)
{
    const bool indicator = tag.header.Version() == 4 &&
                           (tag.bytes[frame.offset + 9] & kFrameFlagDataLength) != 0;
    return indicator && frame.bodySize >= 4 ? 4 : 0;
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

uint32_t TagHeader::Size() const
{
    return static_cast<uint32_t>(sylt_DecodeInt32(raw + 6, true));
}

HeaderRead ReadTagHeader(FILE* fp, TagHeader* header)
{
    if (fseeko(fp, 0, SEEK_SET) != 0) {
        return HeaderRead::Failed;
    }
    if (std::fread(header->raw, 1, kTagHeaderLength, fp) != static_cast<size_t>(kTagHeaderLength)) {
        return std::ferror(fp) ? HeaderRead::Failed : HeaderRead::Absent;
    }
    return std::memcmp(header->raw, "ID3", 3) == 0 ? HeaderRead::Found : HeaderRead::Absent;
}

bool FrameSpot::Is(const char* id3v3Id, const char* id3v2Id) const
{
    return headerLength == 6 ? std::strcmp(id, id3v2Id) == 0 : std::strcmp(id, id3v3Id) == 0;
}

uint8_t TagImage::CopyFlags() const
{
    uint8_t flags = header.Flags() & ~kTagFlagUnsynchronised;
    if (extendedLength == 0) {
        flags &= ~kTagFlagExtHeader;
    }
    return flags;
}

std::vector<uint8_t> Desynchronise(const uint8_t* bytes, size_t n)
{
    std::vector<uint8_t> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(bytes[i]);
        if (bytes[i] == 0xFF && i + 1 < n && bytes[i + 1] == 0x00) {
            ++i;
        }
    }
    return out;
}

bool LoadTag(FILE* fp, TagImage* tag)
{
    try {
        if (ReadTagHeader(fp, &tag->header) != HeaderRead::Found) {
            if (!std::ferror(fp)) {
                errno = EIO;
            }
            return false;
        }
        const int64_t fileSize = FileSize(fp);
        if (fileSize < 0 || fseeko(fp, kTagHeaderLength, SEEK_SET) != 0) {
            return false;
        }
        // Never more than the file holds: a damaged size must not claim memory.
        const int64_t available = fileSize - kTagHeaderLength;
        const int64_t declared = tag->header.Size();
        tag->bytes.resize(static_cast<size_t>(declared < available ? declared : available));
        if (std::fread(tag->bytes.data(), 1, tag->bytes.size(), fp) != tag->bytes.size()) {
            if (!std::ferror(fp)) {
                errno = EIO; // the file shrank under us
            }
            return false;
        }
        const uint8_t version = tag->header.Version();
        if (version < 4 && (tag->header.Flags() & kTagFlagUnsynchronised) != 0) {
            tag->bytes = Desynchronise(tag->bytes.data(), tag->bytes.size());
        }

        bool framesLost;
        tag->extendedLength = ExtendedHeaderLength(*tag, &framesLost);
        tag->frames.clear();
        if (framesLost) {
            return true;
        }
        const size_t start = tag->extendedLength;
        if (version != 4) {
            tag->frames = WalkFrames(tag->bytes, start, version, false).frames;
            return true;
        }
        // Version 4 sizes are syncsafe (ID3v2.4 structure, 4.1), but some
        // writers used plain ones: the coding that reads more of the tag wins.
        Walk syncsafe = WalkFrames(tag->bytes, start, version, true);
        Walk plain = WalkFrames(tag->bytes, start, version, false);
        const bool syncsafeWins =
            syncsafe.landed || (!plain.landed && syncsafe.reached >= plain.reached);
        tag->frames = std::move(syncsafeWins ? syncsafe.frames : plain.frames);
        return true;
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
}

std::string FrameContent(const TagImage& tag, const FrameSpot& frame)
{
    if (!frame.complete) {
        return std::string();
    }
    const uint8_t* body = tag.bytes.data() + frame.offset + frame.headerLength;
    const size_t start = DataStart(tag, frame);
    if (!FrameIsUnsynchronised(tag, frame)) {
        return std::string(reinterpret_cast<const char*>(body) + start, frame.bodySize - start);
    }
    const std::vector<uint8_t> data = Desynchronise(body + start, frame.bodySize - start);
    return std::string(data.begin(), data.end());
}

bool FrameForCopy(const TagImage& tag, const FrameSpot& frame, std::string* out)
{
    if (!frame.complete) {
        errno = EIO; // its body is not in the file
        return false;
    }
    const char* header = reinterpret_cast<const char*>(tag.bytes.data()) + frame.offset;
    const char* body = header + frame.headerLength;
    if (tag.header.Version() != 4) {
        out->assign(header, frame.headerLength + static_cast<size_t>(frame.bodySize));
        return true;
    }
    std::string newHeader(header, frame.headerLength);
    // The copy is never unsynchronised: the flag goes (a no-op when it is not set).
    newHeader[9] = static_cast<char>(newHeader[9] & ~kFrameFlagUnsynchronised);
    const std::string newBody = std::string(body, DataStart(tag, frame)) + FrameContent(tag, frame);
    if (newBody.size() > kMaxSyncsafe) {
        errno = EFBIG;
        return false;
    }
    uint8_t size[4];
    sylt_EncodeInt32(size, static_cast<int32_t>(newBody.size()), true);
    newHeader.replace(4, 4, reinterpret_cast<const char*>(size), 4);
    *out = newHeader + newBody;
    return true;
}

} // namespace karvel::id3
