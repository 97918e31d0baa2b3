#include "sylt_body.h"

#include "sylt.h"
#include "text_encoding.h"

namespace karvel::sylt_body {

namespace {

int64_t ReadStamp(const uint8_t* bytes, bool syncsafe)
{
    // 7F FF FF FF is no time; written syncsafe the same value reads 7F 7F 7F 7F.
    const bool noTime = syncsafe ? (bytes[0] & bytes[1] & bytes[2] & bytes[3] & 0x7F) == 0x7F
                                 : sylt_DecodeInt32(bytes, false) == kSyltNoTime;
    if (noTime) {
        return kNoTime;
    }
    return static_cast<uint32_t>(sylt_DecodeInt32(bytes, syncsafe));
}

} // namespace

bool SplitEntries(const uint8_t* body, size_t size, bool syncsafe, std::vector<RawEntry>* entries)
{
    if (size <= 6) {
        return false;
    }
    const uint8_t encoding = body[0];
    const size_t terminator = text::TerminatorLength(encoding);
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
        entries->push_back({std::string_view(reinterpret_cast<const char*>(body) + start,
                                             end - start),
                            ReadStamp(body + stamp, syncsafe)});
        start = stamp + 4;
    }
    return true;
}

} // namespace karvel::sylt_body
