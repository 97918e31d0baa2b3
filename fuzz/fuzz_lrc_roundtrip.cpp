// LrcText to a SYLT body and back. Starting the text with a tag makes every
// body well formed, so reading it back must succeed in both layouts and give
// UTF-8, whatever bytes the text holds.
#include "sylt.h"
#include "text_encoding.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    std::string text = "[]" + std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    text = text.c_str(); // LrcText ends at its first zero byte
    ID3TAG tag{};
    tag.flags = data[0]; // the tag flags never change how stamps are coded
    tag.lrc = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(tag.lrc, text.c_str(), text.size() + 1);

    if (!sylt_FromLrc(&tag)) {
        std::abort(); // only memory can run out here
    }
    for (int mode : {kLrcTableLayout, kLrcFileLayout}) {
        if (!sylt_ToLrc(&tag, mode) || !karvel::text::IsValidUtf8(tag.lrc)) {
            std::abort();
        }
    }
    sylt_FreeTag(&tag);
    return 0;
}
