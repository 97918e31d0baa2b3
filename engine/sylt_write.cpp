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

using namespace karvel;

namespace {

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

// True for a USLT frame that the edit's USLT frame replaces.
bool ReplacedUslt(const id3::TagImage& tag, const id3::FrameSpot& spot, const TagEdit& edit)
{
    UsltFrame frame;
    return edit.uslt && spot.Is("USLT", "ULT") &&
           ParseUsltBody(id3::FrameContent(tag, spot), &frame) &&
           frame.language == edit.uslt->language && frame.descriptor == edit.uslt->descriptor;
}

// Appends the frames of one kind, in their order, and counts their bytes.
// Every frame the reading walk found is copied, or the copy fails, but for
// the SYLT and USLT frames that the edit replaces.
bool CopyFrames(FILE* out, const id3::TagImage& tag, Frames which, const TagEdit& edit,
                int64_t* size)
{
    bool readSyltPassed = false;
    std::string frame;
    for (const id3::FrameSpot& spot : tag.frames) {
        const bool sylt = spot.Is("SYLT", "SLT");
        const bool wanted = which == Frames::AllButSylt ? !sylt && !ReplacedUslt(tag, spot, edit)
                                                        : sylt && readSyltPassed;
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

// A frame header for the new tag: the identifier for the version and the
// body size in its coding. False (EFBIG) when the size cannot be coded.
bool NewFrameHeader(int version, const char* id3v3Id, const char* id3v2Id, size_t bodySize,
                    uint8_t header[10], int* length)
{
    std::memset(header, 0, 10);
    if (version == 2) {
        if (bodySize > 0xFFFFFF) {
            errno = EFBIG;
            return false;
        }
        std::memcpy(header, id3v2Id, 3);
        header[3] = static_cast<uint8_t>(bodySize >> 16);
        header[4] = (bodySize >> 8) & 0xFF;
        header[5] = bodySize & 0xFF;
        *length = 6;
        return true;
    }
    // ID3v2.4 frame sizes are syncsafe (ID3v2.4 structure, 4.1); version 3
    // sizes are plain.
    const bool syncsafe = version == 4;
    if (bodySize > static_cast<size_t>(syncsafe ? kMaxSyncsafe : INT32_MAX)) {
        errno = EFBIG;
        return false;
    }
    std::memcpy(header, id3v3Id, 4);
    sylt_EncodeInt32(header + 4, static_cast<int32_t>(bodySize), syncsafe);
    *length = 10;
    return true;
}

// Appends the SYLT frames of the source other than the one reading shows.
bool CopyOtherSylt(FILE* out, FILE* src, const TagEdit& edit, int64_t* size)
{
    id3::TagHeader header;
    const id3::HeaderRead read = id3::ReadTagHeader(src, &header);
    if (read != id3::HeaderRead::Found || !header.Usable()) {
        return read != id3::HeaderRead::Failed; // no tag, nothing to keep
    }
    id3::TagImage tag;
    return id3::LoadTag(src, &tag) && CopyFrames(out, tag, Frames::OtherSylt, edit, size);
}

} // namespace

namespace karvel {

int CopyTag(FILE* out, ID3TAG* id3, const TagEdit& edit)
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
        if (!CopyFrames(out, tag, Frames::AllButSylt, edit, &newSize)) {
            return 0;
        }
        // Without a new frame to come, the other SYLT frames follow here;
        // otherwise the new frame goes first and they follow it, so reading
        // shows the new one.
        const bool newFrameFollows = id3->sylt != nullptr && id3->syltsize > 0;
        if (edit.sylt == SyltCopy::KeepOthers && !newFrameFollows &&
            !CopyFrames(out, tag, Frames::OtherSylt, edit, &newSize)) {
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
    return CopyTag(out, id3, TagEdit());
}

namespace karvel {

int WriteSylt(FILE* out, ID3TAG* id3, const TagEdit& edit)
{
    CheckArguments(out, id3);
    KARVEL_LIVE_ASSERT(id3->version >= 2 && id3->version <= 4,
                       "id3->version>=2 && id3->version<=4");
    if (id3->sylt == nullptr || id3->syltsize <= 0) {
        return 0;
    }
    uint8_t header[10];
    int length;
    if (!NewFrameHeader(id3->version, "SYLT", "SLT", static_cast<size_t>(id3->syltsize), header,
                        &length)) {
        return 0;
    }
    int64_t newSize = static_cast<int64_t>(id3->size) + length + id3->syltsize;
    if (!WriteAll(out, header, length) || !WriteAll(out, id3->sylt, id3->syltsize)) {
        return 0;
    }
    try {
        if (edit.sylt == SyltCopy::KeepOthers && !CopyOtherSylt(out, id3->fp, edit, &newSize)) {
            return 0;
        }
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return 0;
    }
    return SetTagSize(out, id3, newSize);
}

int WriteUslt(FILE* out, ID3TAG* id3, const TagEdit& edit)
{
    CheckArguments(out, id3);
    if (!edit.uslt) {
        return 1;
    }
    try {
        const std::string body = UsltBody(*edit.uslt);
        uint8_t header[10];
        int length;
        if (!NewFrameHeader(id3->version, "USLT", "ULT", body.size(), header, &length) ||
            !WriteAll(out, header, length) || !WriteAll(out, body.data(), body.size())) {
            return 0;
        }
        return SetTagSize(out, id3, static_cast<int64_t>(id3->size) + length +
                                        static_cast<int64_t>(body.size()));
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return 0;
    }
}

} // namespace karvel

int sylt_WriteSylt(FILE* out, ID3TAG* id3)
{
    return WriteSylt(out, id3, TagEdit());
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
