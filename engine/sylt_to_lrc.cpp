// SYLT frame body to LrcText, in the table layout or the file layout.
#include "live_assert.h"
#include "sylt.h"
#include "sylt_body.h"
#include "text_encoding.h"
#include "text_rules.h"
#include "textbuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

using namespace karvel;

namespace {

using sylt_body::kNoTime;
using sylt_body::RawEntry;

// Decodes every text to UTF-8. Under encoding 0 the frame is taken as UTF-8
// when all its texts are valid UTF-8 (frames written that way by older
// versions), else as ISO-8859-1.
std::vector<std::string> DecodeTexts(const std::vector<RawEntry>& entries, uint8_t encoding)
{
    const bool utf16 = text::TerminatorLength(encoding) == 2;
    bool allUtf8 = true;
    if (!utf16) {
        for (const RawEntry& e : entries) {
            allUtf8 = allUtf8 && text::IsValidUtf8(e.text);
        }
    }
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    for (const RawEntry& e : entries) {
        if (utf16) {
            texts.push_back(text::DecodeId3String(e.text, encoding));
        } else {
            texts.push_back(allUtf8 ? std::string(e.text) : text::Latin1ToUtf8(e.text));
        }
    }
    return texts;
}

// "[mm:ss.dd]", "<mm:ss.dd>", or the empty tag, of a time rounded to hundredths.
void AppendTag(std::string& out, int64_t ms, bool lineTag)
{
    out += lineTag ? '[' : '<';
    if (ms != kNoTime) {
        out += FormatMilliseconds(ms);
    }
    out += lineTag ? ']' : '>';
}

// One entry in LrcText, after the layout rules; updates atLineStart.
void AppendEntry(std::string& out, const std::string& stored, int64_t ms, int mode,
                 bool& atLineStart)
{
    size_t skip = 0;
    while (skip < stored.size() && (stored[skip] == '\n' || stored[skip] == '\r')) {
        out += stored[skip++];
        atLineStart = true;
    }
    const char* text = stored.c_str() + skip;
    const auto first = static_cast<uint8_t>(text[0]);

    if (mode == kLrcTableLayout) {
        if (!atLineStart) {
            out += '\n';
            AppendTag(out, ms, true);
            if (first > 0x20 && first != '-') {
                out += '_';
            }
        } else {
            AppendTag(out, ms, true);
            if (first == ' ' || first == '-' || first == '_') {
                out += '#';
            }
        }
    } else {
        AppendTag(out, ms, atLineStart);
    }
    out += text;
    atLineStart = !stored.empty() && stored.back() == '\n';
}

// Copies the text buffer into a newly allocated text; null when out of memory.
char* CopyOfBuffer()
{
    const char* text = txtbuf_Get();
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text != nullptr ? text : "", length);
        copy[length] = '\0';
    }
    return copy;
}

} // namespace

int sylt_ToLrc(ID3TAG* id3, int mode)
{
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");
    KARVEL_LIVE_ASSERT(id3->sylt != nullptr, "id3->sylt!=NULL");

    const size_t size = id3->syltsize > 0 ? static_cast<size_t>(id3->syltsize) : 0;
    bool ok = true;
    try {
        std::vector<RawEntry> entries;
        if (!sylt_body::SplitEntries(id3->sylt, size, &entries)) {
            txtbuf_Free();
            return 0; // invalid body: lrc unchanged
        }
        const std::vector<std::string> texts = DecodeTexts(entries, id3->sylt[0]);

        bool atLineStart = true;
        std::string piece;
        for (size_t i = 0; i < entries.size() && ok; ++i) {
            piece.clear();
            AppendEntry(piece, texts[i], entries[i].ms, mode, atLineStart);
            ok = txtbuf_Append(piece.c_str()) == 1;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }

    std::free(id3->lrc);
    id3->lrc = ok ? CopyOfBuffer() : nullptr;
    txtbuf_Free();
    return id3->lrc != nullptr ? 1 : 0;
}
