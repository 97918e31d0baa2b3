// LrcText (entry layout) to a SYLT frame body.
#include "live_assert.h"
#include "sylt.h"
#include "text_encoding.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

using namespace karvel;

namespace {

constexpr char kDescriptor[] = "Halvorn Karvel Editor";

struct Entry {
    std::string text;
    int32_t ms;
};

// A time tag at s: a valid stamp (ending at the first closing character) or
// one of the empty tags "[]" and "<>". Returns its length, 0 when none.
size_t TagAt(const char* s, int32_t* ms)
{
    if ((s[0] == '[' && s[1] == ']') || (s[0] == '<' && s[1] == '>')) {
        *ms = kSyltNoTime;
        return 2;
    }
    if (!sylt_ParseStamp(s, ms)) {
        return 0;
    }
    return std::strchr(s, s[0] == '[' ? ']' : '>') - s + 1;
}

// Each tag's time belongs to the text that follows it; text before the first
// tag begins the first entry. Returns that leading text when there is no tag.
std::string SplitEntries(const char* lrc, std::vector<Entry>* entries)
{
    std::string leading;
    for (const char* p = lrc; *p != '\0';) {
        int32_t ms;
        if (const size_t length = TagAt(p, &ms)) {
            entries->push_back({entries->empty() ? std::move(leading) : std::string(), ms});
            leading.clear();
            p += length;
        } else {
            (entries->empty() ? leading : entries->back().text) += *p++;
        }
    }
    return leading;
}

// A syncsafe stamp holds 28 bits, and 7F 7F 7F 7F (0x0FFFFFFF) reads back as
// no time: a time outside 0 .. 0x0FFFFFFE cannot be stored that way, and
// writing its low bits would store another time in its place.
bool FitSyncsafeStamps(const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) {
        if (e.ms != kSyltNoTime && (e.ms < 0 || e.ms >= 0x0FFFFFFF)) {
            return false;
        }
    }
    return true;
}

void AppendStamp(std::string& body, int32_t ms, bool syncsafe)
{
    uint8_t bytes[4];
    sylt_EncodeInt32(bytes, ms, syncsafe);
    body.append(reinterpret_cast<const char*>(bytes), 4);
}

// ID3v2.4 structure, 4.9 (SYLT): encoding, language, time stamp format
// (2: milliseconds), content type (1: lyrics), content descriptor.
std::string BuildBody(const std::vector<Entry>& entries, const std::string& leading, bool ascii,
                      bool syncsafe)
{
    static const std::string kBom("\xFF\xFE", 2);
    static const std::string kWideZero("\0\0", 2);
    auto encoded = [&](const std::string& utf8) {
        return ascii ? utf8 : kBom + text::Utf8ToUtf16Le(utf8);
    };
    const std::string zero = ascii ? std::string(1, '\0') : kWideZero;

    std::string body;
    body += static_cast<char>(ascii ? text::kLatin1 : text::kUtf16WithBom);
    body += "eng";
    body += '\x02';
    body += '\x01';
    body += encoded(kDescriptor) + zero;
    if (entries.empty()) {
        body += encoded(leading); // no tag at all: the text stands alone
        return body;
    }
    for (const Entry& e : entries) {
        body += encoded(e.text) + zero;
        AppendStamp(body, e.ms, syncsafe);
    }
    return body;
}

} // namespace

int sylt_FromLrc(ID3TAG* id3)
{
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");
    KARVEL_LIVE_ASSERT(id3->lrc != nullptr, "id3->lrc!=NULL");

    std::free(id3->sylt);
    id3->sylt = nullptr;
    id3->syltsize = 0;
    try {
        std::vector<Entry> entries;
        const std::string leading = SplitEntries(id3->lrc, &entries);
        const bool syncsafe = (id3->flags & kTagFlagSyncsafe) != 0;
        if (syncsafe && !FitSyncsafeStamps(entries)) {
            return 0;
        }
        const bool ascii = text::IsAscii(id3->lrc);
        const std::string body = BuildBody(entries, leading, ascii, syncsafe);
        if (body.size() > INT32_MAX) {
            return 0;
        }
        id3->sylt = static_cast<uint8_t*>(std::malloc(body.size()));
        if (id3->sylt == nullptr) {
            return 0;
        }
        std::memcpy(id3->sylt, body.data(), body.size());
        id3->syltsize = static_cast<int32_t>(body.size());
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
