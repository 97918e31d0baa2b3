/*
 * Splits a SYLT body into undecoded entry texts with their time stamps, and reads its heading.
 * Both take byte 0 as the text encoding and bytes 0 to 5 as the heading before the descriptor;
 * entry views point into the caller's body, which must outlive them.
 */
#include "sylt_body.h"

#include "sylt.h"
#include "text_encoding.h"

namespace karvel::sylt_body {

namespace {

int64_t ReadStamp(const uint8_t* bytes)
{
    const int32_t value = sylt_DecodeInt32(bytes, false);
    // Reading as unsigned turns stamps with the top bit set into large positive times, e.g. 80 00
    // 00 00 gives 2147483648; only the no-time marker becomes kNoTime.
    return value == kSyltNoTime ? kNoTime : static_cast<uint32_t>(value);
}

} // namespace

bool SplitEntries(const uint8_t* body, size_t size, std::vector<RawEntry>* entries)
{
    if (size <= 6) {
        return false;
    }
    const uint8_t encoding = body[0];
    const size_t terminator = text::TerminatorLength(encoding);
    // The descriptor starts at offset 6; an end at or past size counts as a missing terminator.
    const size_t descriptorEnd = 6 + text::FindTerminator(body + 6, size - 6, encoding);
    if (descriptorEnd >= size) {
        return false;
    }
    for (size_t start = descriptorEnd + terminator; start < size;) {
        const size_t end = start + text::FindTerminator(body + start, size - start, encoding);
        const size_t stamp = end + terminator;
        if (end >= size || stamp + 4 > size) {
            return false;
        }
        // Entries pushed before a failing entry remain in *entries.
        entries->push_back({std::string_view(reinterpret_cast<const char*>(body) + start,
                                             end - start),
                            ReadStamp(body + stamp)});
        start = stamp + 4;
    }
    return true;
}

bool ReadHeading(const uint8_t* body, size_t size, Heading* heading)
{
    if (size < 6) {
        return false;
    }
    const uint8_t encoding = body[0];
    const size_t length = text::FindTerminator(body + 6, size - 6, encoding);
    // Byte 4, the time stamp format, is not read; a six-byte body gives an empty descriptor.
    heading->language.assign(reinterpret_cast<const char*>(body) + 1, 3);
    heading->contentType = body[5];
    heading->descriptor = text::DecodeId3String(
        std::string_view(reinterpret_cast<const char*>(body) + 6, length), encoding);
    return true;
}

} // namespace karvel::sylt_body
