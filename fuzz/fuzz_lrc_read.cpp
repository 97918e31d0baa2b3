// LRC file reading, then the rows the table would show.
#include "lyric_rows.h"
#include "sylt.h"
#include "text_encoding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* fp = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (fp == nullptr) {
        return 0;
    }
    ID3TAG tag{};
    if (!sylt_ReadLrc(fp, &tag)) {
        std::abort(); // only a lack of memory may fail
    }
    if (tag.lrc != nullptr) {
        if (!karvel::text::IsValidUtf8(tag.lrc)) {
            std::abort();
        }
        karvel::RowsFromTableLrc(tag.lrc);
    }
    sylt_FreeTag(&tag);
    std::fclose(fp);
    return 0;
}
