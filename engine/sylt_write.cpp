// Writing a new track: the kept tag, the new SYLT frame and the audio, each
// appended to the output in turn. Every read and write is checked.
#include "file_copy.h"
#include "frame_walk.h"
#include "live_assert.h"
#include "sylt.h"

#include <cerrno>
#include <cstring>
#include <vector>

using namespace karvel;

namespace {

constexpr size_t kCopyBlock = 256 * 1024;
constexpr int64_t kMaxSyncsafe = 0x0FFFFFFF; // 28 bits

bool WriteAll(FILE* out, const void* data, size_t n)
{
    return n == 0 || std::fwrite(data, 1, n, out) == n;
}

// Copies n bytes from the source's current position. False on a short read
// or a failed write.
bool CopyBytes(FILE* src, FILE* out, int64_t n)
{
    std::vector<uint8_t> block(n < static_cast<int64_t>(kCopyBlock) ? n : kCopyBlock);
    while (n > 0) {
        const size_t want = n < static_cast<int64_t>(block.size()) ? n : block.size();
        if (std::fread(block.data(), 1, want, src) != want) {
            if (!std::ferror(src)) {
                errno = EIO; // the file ended early
            }
            return false;
        }
        if (!WriteAll(out, block.data(), want)) {
            return false;
        }
        n -= want;
    }
    return true;
}

void CheckArguments(FILE* out, const ID3TAG* id3)
{
    KARVEL_LIVE_ASSERT(out != nullptr, "fp!=NULL");
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");
    KARVEL_LIVE_ASSERT(id3->fp != nullptr, "id3->fp!=NULL");
}

// Copies one frame. Version 4 frame sizes are written syncsafe whatever
// coding the source used, so a tag read with plain sizes comes out standard.
bool CopyFrame(FILE* src, FILE* out, const id3::FrameLayout& layout,
               const id3::FrameHeader& header)
{
    uint8_t raw[10];
    std::memcpy(raw, header.raw, header.length);
    if (layout.version == 4 && !layout.syncsafeSizes) {
        if (header.bodySize > kMaxSyncsafe) {
            errno = EFBIG;
            return false;
        }
        sylt_EncodeInt32(raw + 4, static_cast<int32_t>(header.bodySize), true);
    }
    return WriteAll(out, raw, header.length) && CopyBytes(src, out, header.bodySize);
}

} // namespace

int sylt_CopyTag(FILE* out, ID3TAG* id3)
{
    CheckArguments(out, id3);
    FILE* src = id3->fp;

    if (id3->version < 2 || id3->version > 4) {
        static const uint8_t kNewHeader[10] = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
        id3->version = 4;
        id3->flags = 0;
        id3->size = 0;
        return WriteAll(out, kNewHeader, sizeof kNewHeader) ? 1 : 0;
    }

    uint8_t header[id3::kTagHeaderLength];
    if (fseeko(src, 0, SEEK_SET) != 0 ||
        std::fread(header, 1, sizeof header, src) != sizeof header) {
        return 0;
    }
    int64_t extended = id3::ExtendedHeaderLength(src, *id3);
    int64_t position = id3::kTagHeaderLength + extended;
    if (!id3::ExtendedHeaderFits(src, *id3)) {
        // A damaged extended header is dropped together with the frames it
        // hides: no reader finds any frame there.
        header[5] &= ~kTagFlagExtHeader;
        id3->flags = header[5];
        extended = 0;
        position = id3::kTagHeaderLength + static_cast<int64_t>(id3->size);
    }
    if (!WriteAll(out, header, sizeof header) ||
        fseeko(src, id3::kTagHeaderLength, SEEK_SET) != 0 || !CopyBytes(src, out, extended)) {
        return 0;
    }
    int64_t newSize = extended;

    const int64_t fileSize = id3::FileSize(src);
    const id3::FrameLayout layout = id3::DecideFrameLayout(src, *id3, position);
    id3::FrameHeader frame;
    while (id3::ReadFrameHeader(src, layout, position, &frame) && !frame.IsPadding()) {
        const int64_t bodyStart = position + frame.length;
        if (bodyStart + frame.bodySize > fileSize) {
            break; // not a frame: its body would run past the end of the file
        }
        if (!frame.Is("SYLT", "SLT")) {
            if (!CopyFrame(src, out, layout, frame)) {
                return 0;
            }
            newSize += int64_t{frame.length} + frame.bodySize;
        }
        position = bodyStart + frame.bodySize;
    }
    if (std::ferror(src) || newSize > kMaxSyncsafe) {
        errno = std::ferror(src) ? EIO : EFBIG;
        return 0;
    }
    id3->size = static_cast<int32_t>(newSize);
    return sylt_UpdateSize(out, id3);
}

int sylt_WriteSylt(FILE* out, ID3TAG* id3)
{
    CheckArguments(out, id3);
    KARVEL_LIVE_ASSERT(id3->version >= 2 && id3->version <= 4,
                       "id3->version>=2 && id3->version<=4");
    if (id3->sylt == nullptr || id3->syltsize <= 0) {
        return 0;
    }

    uint8_t header[10] = {0};
    int length;
    if (id3->version == 2) {
        if (id3->syltsize > 0xFFFFFF) {
            errno = EFBIG;
            return 0;
        }
        std::memcpy(header, "SLT", 3);
        header[3] = id3->syltsize >> 16;
        header[4] = (id3->syltsize >> 8) & 0xFF;
        header[5] = id3->syltsize & 0xFF;
        length = 6;
    } else {
        // ID3v2.4 frame sizes are syncsafe (ID3v2.4 structure, 4.1); version 3
        // follows the tag's syncsafe switch.
        const bool syncsafe = id3->version == 4 || (id3->flags & kTagFlagSyncsafe) != 0;
        if (syncsafe && id3->syltsize > kMaxSyncsafe) {
            errno = EFBIG;
            return 0;
        }
        std::memcpy(header, "SYLT", 4);
        sylt_EncodeInt32(header + 4, id3->syltsize, syncsafe);
        length = 10;
    }
    const int64_t newSize = static_cast<int64_t>(id3->size) + length + id3->syltsize;
    if (newSize > kMaxSyncsafe) {
        errno = EFBIG;
        return 0;
    }
    if (!WriteAll(out, header, length) || !WriteAll(out, id3->sylt, id3->syltsize)) {
        return 0;
    }
    id3->size = static_cast<int32_t>(newSize);
    return sylt_UpdateSize(out, id3);
}

int sylt_UpdateSize(FILE* out, ID3TAG* id3)
{
    KARVEL_LIVE_ASSERT(out != nullptr, "fp!=NULL");
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");
    uint8_t size[4];
    sylt_EncodeInt32(size, id3->size, true);
    const int64_t here = ftello(out);
    const bool ok = here >= 0 && fseeko(out, 6, SEEK_SET) == 0 && WriteAll(out, size, 4) &&
                    fseeko(out, here, SEEK_SET) == 0;
    return ok ? 1 : 0;
}

int sylt_CopyAudio(FILE* out, ID3TAG* id3)
{
    CheckArguments(out, id3);
    FILE* src = id3->fp;

    // The source's own tag size, read again: id3->size now holds the new tag's.
    uint8_t header[id3::kTagHeaderLength];
    int64_t audioStart = 0;
    if (fseeko(src, 0, SEEK_SET) != 0) {
        return 0;
    }
    if (std::fread(header, 1, sizeof header, src) == sizeof header &&
        std::memcmp(header, "ID3", 3) == 0) {
        audioStart = id3::kTagHeaderLength + sylt_DecodeInt32(header + 6, true);
    }
    if (std::ferror(src) || fseeko(src, audioStart, SEEK_SET) != 0) {
        return 0;
    }

    return fileio::AppendFrom(src, audioStart, out) ? 1 : 0;
}
