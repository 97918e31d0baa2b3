// LRC files: reading lyric lines and ID tags into LrcText (table layout),
// and writing the export layout.
#include "live_assert.h"
#include "sylt.h"
#include "text_encoding.h"
#include "text_rules.h"
#include "textbuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

using namespace karvel;

namespace {

// The whole file as UTF-8 with LF line ends. A UTF-8 byte-order mark is
// dropped, a UTF-16 file with a byte-order mark is converted, and text that
// is not valid UTF-8 is read as ISO-8859-1. Zero bytes are dropped: LrcText
// ends at its first one, which would cut a line short and glue the next
// lyric line onto it.
std::string ReadAllAsUtf8(FILE* fp)
{
    std::string raw;
    char chunk[8192];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, fp)) > 0) {
        raw.append(chunk, got);
    }
    std::string text;
    if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text = text::Utf8OrLatin1(std::string_view(raw).substr(3));
    } else if (raw.compare(0, 2, "\xFF\xFE") == 0 || raw.compare(0, 2, "\xFE\xFF") == 0) {
        text = text::Utf16ToUtf8(raw, false);
    } else {
        text = text::Utf8OrLatin1(raw);
    }
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const bool crBeforeLf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (text[i] != '\0' && !crBeforeLf) {
            lines += text[i];
        }
    }
    return lines;
}

void StoreIdTag(const std::string& line, char** field)
{
    const size_t close = line.find(']');
    const std::string value = line.substr(4, close - 4);
    char* copy = static_cast<char*>(std::malloc(value.size() + 1));
    if (copy == nullptr) {
        return; // the tag is skipped
    }
    std::memcpy(copy, value.c_str(), value.size() + 1);
    std::free(*field);
    *field = copy;
}

void ReadIdTag(const std::string& line, ID3TAG* id3)
{
    if (strncasecmp(line.c_str() + 1, "ti:", 3) == 0) {
        StoreIdTag(line, &id3->title);
    } else if (strncasecmp(line.c_str() + 1, "ar:", 3) == 0) {
        StoreIdTag(line, &id3->artist);
    } else if (strncasecmp(line.c_str() + 1, "al:", 3) == 0) {
        StoreIdTag(line, &id3->album);
    }
}

// One lyric line (its own newline included, if any) as table-layout entries:
// the first tag with its text, then one entry per word stamp. Returns false
// when the text buffer could not grow.
bool AppendLyricLine(const std::string& line)
{
    const size_t tagEnd = line.find(']') + 1;
    std::string out = line.substr(0, tagEnd);

    const char first = tagEnd < line.size() ? line[tagEnd] : '\0';
    if ((IsBlank(first) && first != '\n') || first == '-' || first == '_') {
        out += '#';
    }

    size_t chunkStart = tagEnd;
    for (size_t i = tagEnd; i < line.size(); ++i) {
        if (line[i] != '<' || !sylt_ParseStamp(line.c_str() + i, nullptr)) {
            continue;
        }
        std::string chunk = line.substr(chunkStart, i - chunkStart);
        bool spaceBefore = false;
        if (!chunk.empty() && IsBlank(chunk.back())) {
            chunk.pop_back();
            spaceBefore = true;
        }
        const size_t close = line.find('>', i);
        out += chunk;
        out += "\n[";
        out += line.substr(i + 1, close - i - 1);
        out += ']';
        const auto next = static_cast<unsigned char>(close + 1 < line.size() ? line[close + 1] : 0);
        if (spaceBefore) {
            out += ' ';
        } else if (next > 32 && next != '-') {
            out += '_';
        }
        chunkStart = close + 1;
        i = close;
    }
    out += line.substr(chunkStart);
    return txtbuf_Append(out.c_str()) == 1;
}

} // namespace

int sylt_ReadLrc(FILE* fp, ID3TAG* id3)
{
    KARVEL_LIVE_ASSERT(fp != nullptr, "fp!=NULL");
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");

    bool ok = true;
    try {
        const std::string text = ReadAllAsUtf8(fp);
        for (size_t start = 0; start < text.size() && ok;) {
            size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end + 1;
            size_t from = start;
            while (from < end && IsBlank(text[from])) {
                ++from;
            }
            const std::string line = text.substr(from, end - from);
            start = end;

            if (line.size() <= 4 || line[0] != '[' || line.find(']') == std::string::npos) {
                continue;
            }
            if (sylt_ParseStamp(line.c_str(), nullptr)) {
                ok = AppendLyricLine(line);
            } else {
                ReadIdTag(line, id3);
            }
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }

    if (ok && txtbuf_Get() != nullptr) {
        const size_t length = std::strlen(txtbuf_Get());
        char* copy = static_cast<char*>(std::malloc(length + 1));
        std::free(id3->lrc);
        id3->lrc = copy;
        if (copy == nullptr) {
            ok = false;
        } else {
            std::memcpy(copy, txtbuf_Get(), length + 1);
        }
    } else if (!ok) {
        std::free(id3->lrc);
        id3->lrc = nullptr;
    }
    txtbuf_Free();
    return ok ? 1 : 0;
}

int sylt_WriteLrc(FILE* fp, ID3TAG* id3)
{
    KARVEL_LIVE_ASSERT(fp != nullptr, "fp!=NULL");
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");

    if (id3->title != nullptr) {
        std::fprintf(fp, "[ti:%s]\n", id3->title);
    }
    if (id3->artist != nullptr) {
        std::fprintf(fp, "[ar:%s]\n", id3->artist);
    }
    if (id3->album != nullptr) {
        std::fprintf(fp, "[al:%s]\n", id3->album);
    }
    std::fputs("[re:Halvorn Karvel Editor]\n", fp);
    if (id3->lrc != nullptr) {
        std::fputs(id3->lrc, fp);
    }
    return std::fflush(fp) == 0 && !std::ferror(fp) ? 1 : 0;
}
