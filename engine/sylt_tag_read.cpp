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

// Syncsafe keeps the low 7 bits of each byte, a 28-bit value: 00 00 02 01 gives 2 << 7 | 1 = 257.
// Plain reads all 32 bits big-endian, and the final cast makes values with the top bit set
// negative.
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
        // Only the low 28 bits survive in syncsafe form; higher bits of value are dropped.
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

    id3::TagHeader header;
    if (id3::ReadTagHeader(id3->fp, &header) != id3::HeaderRead::Found) {
        return 0;
    }
    // Version, flags and size are stored even when the header is not usable; a header that is not
    // found leaves them untouched.
    id3->version = header.Version();
    id3->flags = header.Flags();
    id3->size = static_cast<int32_t>(header.Size());
    return header.Usable() && id3->size > 0 ? 1 : 0;
}

namespace {

// Stores a text frame's content, decoded to UTF-8, in *field. The earlier
// text is released first; on failure the field stays null.
void StoreText(const std::string& body, char** field)
{
    std::free(*field);
    *field = nullptr;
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
}

// Loads the SYLT body. A body that the file cuts short is kept as an empty
// body: it is never parsed beyond the bytes that are there.
int StoreSyltBody(ID3TAG* id3, const std::string& body)
{
    std::free(id3->sylt);
    id3->syltsize = 0;
    // One byte is allocated for an empty body so that sylt is non-null while syltsize is 0; on
    // failure sylt is null and syltsize stays 0.
    id3->sylt = static_cast<uint8_t*>(std::malloc(body.empty() ? 1 : body.size()));
    if (id3->sylt == nullptr) {
        return 0;
    }
    std::memcpy(id3->sylt, body.data(), body.size());
    id3->syltsize = static_cast<int32_t>(body.size());
    return 1;
}

} // namespace

int sylt_ReadFrames(ID3TAG* id3)
{
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");
    KARVEL_LIVE_ASSERT(id3->fp != nullptr, "id3->fp!=NULL");
    KARVEL_LIVE_ASSERT(id3->version >= 2 && id3->version <= 4 && id3->size > 0,
                       "id3->version>=2 && id3->version<=4 && id3->size>0");
    try {
        id3::TagImage tag;
        if (!id3::LoadTag(id3->fp, &tag)) {
            return 0;
        }
        for (const id3::FrameSpot& frame : tag.frames) {
            if (frame.Is("SYLT", "SLT")) {
                // The walk stops at the first SYLT frame, so title, artist and album frames after
                // it are not loaded.
                return StoreSyltBody(id3, id3::FrameContent(tag, frame));
            }
            if (frame.Is("TIT2", "TT2")) {
                StoreText(id3::FrameContent(tag, frame), &id3->title);
            } else if (frame.Is("TPE1", "TP1")) {
                StoreText(id3::FrameContent(tag, frame), &id3->artist);
            } else if (frame.Is("TALB", "TAL")) {
                StoreText(id3::FrameContent(tag, frame), &id3->album);
            }
        }
    } catch (const std::bad_alloc&) {
    }
    // Reached when no SYLT frame exists, the tag cannot be loaded or memory runs out; text fields
    // already stored by the walk stay replaced.
    return 0;
}

void sylt_FreeTag(ID3TAG* id3)
{
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");
    for (char** text : {&id3->lrc, &id3->title, &id3->artist, &id3->album}) {
        std::free(*text);
        *text = nullptr;
    }
    // syltsize is left as it was, so callers must check sylt for null before trusting it.
    std::free(id3->sylt);
    id3->sylt = nullptr;
}
