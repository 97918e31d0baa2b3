// Tag header, frame walk and SYLT-to-LRC conversion in both layouts, over a
// track made of the fuzzer's bytes.
#include "sylt.h"
#include "text_encoding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* fp = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (fp == nullptr) {
        return 0; // fmemopen refuses an empty buffer
    }
    ID3TAG tag{};
    tag.fp = fp;
    if (sylt_ReadHeader(&tag) && sylt_ReadFrames(&tag)) {
        for (int mode : {kLrcTableLayout, kLrcFileLayout}) {
            if (sylt_ToLrc(&tag, mode) &&
                !karvel::text::IsValidUtf8(tag.lrc)) {
                std::abort(); // every LrcText handed out is UTF-8
            }
        }
    }
    for (const char* text : {tag.title, tag.artist, tag.album}) {
        if (text != nullptr && !karvel::text::IsValidUtf8(text)) {
            std::abort();
        }
    }
    sylt_FreeTag(&tag);
    std::fclose(fp);
    return 0;
}
