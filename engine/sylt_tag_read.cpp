// Reading the ID3v2 tag: header, extended header and the frame walk that
// finds the SYLT frame and the title, artist and album texts.
#include "frame_walk.h"
#include "live_assert.h"
#include "sylt.h"
#include "text_encoding.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

using namespace karvel;

int32_t sylt_DecodeInt32(const uint8_t bytes[4], bool syncsafe)
{
    if (syncsafe) {
        return (bytes[0] & 0x7F) << 21 | (bytes[1] & 0x7F) << 14 | (bytes[2] & 0x7F) << 7 |
               (bytes[3] & 0x7F);
    }
    const uint32_t value = static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 |
                           bytes[2] << 8 | bytes[3];
    return static_cast<int32_t>(value);
}

void sylt_EncodeInt32(uint8_t dest[4], int32_t value, bool syncsafe)
{
    const auto v = static_cast<uint32_t>(value);
    if (syncsafe) {
        dest[0] = (v >> 21) & 0x7F;
        dest[1] = (v >> 14) & 0x7F;
        dest[2] = (v >> 7) & 0x7F;
        dest[3] = v & 0x7F;
    } else {
        dest[0] = v >> 24;
        dest[1] = (v >> 16) & 0xFF;
        dest[2] = (v >> 8) & 0xFF;
        dest[3] = v & 0xFF;
    }
}

int sylt_ReadHeader(ID3TAG* id3)
{
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");
    KARVEL_LIVE_ASSERT(id3->fp != nullptr, "id3->fp!=NULL");

    uint8_t header[id3::kTagHeaderLength];
    if (fseeko(id3->fp, 0, SEEK_SET) != 0 ||
        fread(header, 1, sizeof header, id3->fp) != sizeof header ||
        std::memcmp(header, "ID3", 3) != 0) {
        return 0;
    }
    id3->version = header[3];
    id3->flags = header[5];
    id3->size = sylt_DecodeInt32(header + 6, true);

    if (id3->version < 2 || id3->version > 4 || id3->size <= 0) {
        return 0;
    }
    const int64_t extended = id3::ExtendedHeaderLength(id3->fp, *id3);
    fseeko(id3->fp, id3::kTagHeaderLength + extended, SEEK_SET);
    return 1;
}

namespace {

// Reads a text frame body and stores it, decoded to UTF-8, in *field. The
// earlier text is released first; on failure the field stays null.
void ReadTextFrame(FILE* fp, uint32_t bodySize, char** field)
{
    std::free(*field);
    *field = nullptr;
    try {
        std::string body(bodySize, '\0');
        if (fread(body.data(), 1, bodySize, fp) != bodySize) {
            return;
        }
        std::string text;
        if (!body.empty()) {
            const auto encoding = static_cast<uint8_t>(body[0]);
            const auto* bytes = reinterpret_cast<const uint8_t*>(body.data()) + 1;
            const size_t end = text::FindTerminator(bytes, body.size() - 1, encoding);
            text = text::DecodeId3String(std::string_view(body).substr(1, end), encoding);
        }
        *field = static_cast<char*>(std::malloc(text.size() + 1));
        if (*field != nullptr) {
            std::memcpy(*field, text.c_str(), text.size() + 1);
        }
    } catch (const std::bad_alloc&) {
    }
}

// Loads the SYLT body. A body that runs past the end of the file is kept as
// an empty body: it is never parsed beyond the bytes that are there.
int ReadSyltBody(ID3TAG* id3, uint32_t bodySize, int64_t available)
{
    std::free(id3->sylt);
    id3->syltsize = 0;
    const bool complete = static_cast<int64_t>(bodySize) <= available && bodySize <= INT32_MAX;
    id3->sylt = static_cast<uint8_t*>(std::malloc(complete && bodySize > 0 ? bodySize : 1));
    if (id3->sylt == nullptr) {
        return 0;
    }
    if (complete && fread(id3->sylt, 1, bodySize, id3->fp) == bodySize) {
        id3->syltsize = static_cast<int32_t>(bodySize);
    }
    return 1;
}

} // namespace

int sylt_ReadFrames(ID3TAG* id3)
{
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");
    KARVEL_LIVE_ASSERT(id3->fp != nullptr, "id3->fp!=NULL");
    KARVEL_LIVE_ASSERT(id3->version >= 2 && id3->version <= 4 && id3->size > 0,
                       "id3->version>=2 && id3->version<=4 && id3->size>0");

    FILE* fp = id3->fp;
    int64_t position = ftello(fp);
    const int64_t fileSize = id3::FileSize(fp);
    if (position < 0 || fileSize < 0) {
        return 0;
    }
    const id3::FrameLayout layout = id3::DecideFrameLayout(fp, *id3, position);

    id3::FrameHeader header;
    while (id3::ReadFrameHeader(fp, layout, position, &header) && !header.IsPadding()) {
        const int64_t bodyStart = position + header.length;
        const int64_t available = fileSize - bodyStart;
        if (header.Is("SYLT", "SLT")) {
            return ReadSyltBody(id3, header.bodySize, available);
        }
        if (static_cast<int64_t>(header.bodySize) > available) {
            return 0; // a frame that runs past the end of the file ends the walk
        }
        if (header.Is("TIT2", "TT2")) {
            ReadTextFrame(fp, header.bodySize, &id3->title);
        } else if (header.Is("TPE1", "TP1")) {
            ReadTextFrame(fp, header.bodySize, &id3->artist);
        } else if (header.Is("TALB", "TAL")) {
            ReadTextFrame(fp, header.bodySize, &id3->album);
        }
        position = bodyStart + header.bodySize;
    }
    return 0;
}

void sylt_FreeTag(ID3TAG* id3)
{
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");
    for (char** text : {&id3->lrc, &id3->title, &id3->artist, &id3->album}) {
        std::free(*text);
        *text = nullptr;
    }
    std::free(id3->sylt);
    id3->sylt = nullptr;
}
