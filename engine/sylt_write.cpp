// Writing a new track: the kept tag, the new SYLT frame and the audio, each
// appended to the output in turn. Every read and write is checked.
#include "file_copy.h"
#include "frame_walk.h"
#include "live_assert.h"
#include "sylt.h"
#include "tag_copy.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

using namespace karvel;

namespace {

constexpr size_t kCopyBlock = 256 * 1024;
constexpr int64_t kMaxSyncsafe = 0x0FFFFFFF; // 28 bits

bool WriteAll(FILE* out, const void* data, size_t n)
{
    return n == 0 || std::fwrite(data, 1, n, out) == n;
}

void CheckArguments(FILE* out, const ID3TAG* id3)
{
    KARVEL_LIVE_ASSERT(out != nullptr, "fp!=NULL");
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");
    KARVEL_LIVE_ASSERT(id3->fp != nullptr, "id3->fp!=NULL");
}

// Records the new tag's size and patches the header; 0 (EFBIG) when the
// size cannot be written syncsafe.
int SetTagSize(FILE* out, ID3TAG* id3, int64_t size)
{
    if (size > kMaxSyncsafe) {
        errno = EFBIG;
        return 0;
    }
    id3->size = static_cast<int32_t>(size);
    return sylt_UpdateSize(out, id3);
}

enum class Frames { AllButSylt, OtherSylt };

// Appends the frames of one kind, in their order, and counts their bytes.
// Every frame the reading walk found is copied, or the copy fails.
bool CopyFrames(FILE* out, const id3::TagImage& tag, Frames which, int64_t* size)
{
    bool readSyltPassed = false;
    std::string frame;
    for (const id3::FrameSpot& spot : tag.frames) {
        const bool sylt = spot.Is("SYLT", "SLT");
        const bool wanted = which == Frames::AllButSylt ? !sylt : sylt && readSyltPassed;
        readSyltPassed = readSyltPassed || sylt;
        if (!wanted) {
            continue;
        }
        if (!id3::FrameForCopy(tag, spot, &frame) || !WriteAll(out, frame.data(), frame.size())) {
            return false;
        }
        *size += static_cast<int64_t>(frame.size());
    }
    return true;
}

// Appends the SYLT frames of the source other than the one reading shows.
bool CopyOtherSylt(FILE* out, FILE* src, int64_t* size)
{
    id3::TagHeader header;
    const id3::HeaderRead read = id3::ReadTagHeader(src, &header);
    if (read != id3::HeaderRead::Found || !header.Usable()) {
        return read != id3::HeaderRead::Failed; // no tag, nothing to keep
    }
    id3::TagImage tag;
    return id3::LoadTag(src, &tag) && CopyFrames(out, tag, Frames::OtherSylt, size);
}

} // namespace

namespace karvel {

int CopyTag(FILE* out, ID3TAG* id3, SyltCopy sylt)
{
    CheckArguments(out, id3);

    if (id3->version < 2 || id3->version > 4) {
        static const uint8_t kNewHeader[10] = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
        id3->version = 4;
        id3->flags = 0;
        id3->size = 0;
        return WriteAll(out, kNewHeader, sizeof kNewHeader) ? 1 : 0;
    }

    try {
        id3::TagImage tag;
        if (!id3::LoadTag(id3->fp, &tag)) {
            return 0;
        }
        uint8_t header[id3::kTagHeaderLength];
        std::memcpy(header, tag.header.raw, sizeof header);
        header[5] = tag.CopyFlags();
        id3->flags = header[5];
        if (!WriteAll(out, header, sizeof header) ||
            !WriteAll(out, tag.bytes.data(), tag.extendedLength)) {
            return 0;
        }
        int64_t newSize = static_cast<int64_t>(tag.extendedLength);
        if (!CopyFrames(out, tag, Frames::AllButSylt, &newSize)) {
            return 0;
        }
        // Without a new frame to come, the other SYLT frames follow here;
        // otherwise the new frame goes first and they follow it, so reading
        // shows the new one.
        const bool newFrameFollows = id3->sylt != nullptr && id3->syltsize > 0;
        if (sylt == SyltCopy::KeepOthers && !newFrameFollows &&
            !CopyFrames(out, tag, Frames::OtherSylt, &newSize)) {
            return 0;
        }
        return SetTagSize(out, id3, newSize);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return 0;
    }
}

} // namespace karvel

int sylt_CopyTag(FILE* out, ID3TAG* id3)
{
    return CopyTag(out, id3, SyltCopy::KeepOthers);
}

namespace karvel {

int WriteSylt(FILE* out, ID3TAG* id3, SyltCopy sylt)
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
        // sizes are plain.
        const bool syncsafe = id3->version == 4;
        if (syncsafe && id3->syltsize > kMaxSyncsafe) {
            errno = EFBIG;
            return 0;
        }
        std::memcpy(header, "SYLT", 4);
        sylt_EncodeInt32(header + 4, id3->syltsize, syncsafe);
        length = 10;
    }
    int64_t newSize = static_cast<int64_t>(id3->size) + length + id3->syltsize;
    if (!WriteAll(out, header, length) || !WriteAll(out, id3->sylt, id3->syltsize)) {
        return 0;
    }
    try {
        if (sylt == SyltCopy::KeepOthers && !CopyOtherSylt(out, id3->fp, &newSize)) {
            return 0;
        }
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return 0;
    }
    return SetTagSize(out, id3, newSize);
}

} // namespace karvel

int sylt_WriteSylt(FILE* out, ID3TAG* id3)
{
    return WriteSylt(out, id3, SyltCopy::KeepOthers);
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
    id3::TagHeader header;
    const id3::HeaderRead read = id3::ReadTagHeader(src, &header);
    if (read == id3::HeaderRead::Failed) {
        return 0;
    }
    const int64_t audioStart =
        read == id3::HeaderRead::Found ? id3::kTagHeaderLength + int64_t{header.Size()} : 0;
    if (fseeko(src, audioStart, SEEK_SET) != 0) {
        return 0;
    }

    return fileio::AppendFrom(src, audioStart, out) ? 1 : 0;
}
