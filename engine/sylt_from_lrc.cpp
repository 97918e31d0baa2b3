// LrcText (entry layout) to a SYLT frame body.
#include "live_assert.h"
#include "sylt.h"
#include "sylt_body.h"
#include "sylt_encode.h"
#include "text_encoding.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

using namespace karvel;

namespace {

using Entry = LrcItem;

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

void AppendStamp(std::string& body, int32_t ms)
{
    uint8_t bytes[4];
    sylt_EncodeInt32(bytes, ms, false);
    body.append(reinterpret_cast<const char*>(bytes), 4);
}

// ID3v2.4 frames, 4.9 (SYLT): encoding, language, time stamp format
// (2: milliseconds), content type, content descriptor.
std::string BuildBody(const std::vector<Entry>& entries, const std::string& leading,
                      const sylt_body::Heading& heading, bool ascii)
{
    static const std::string kBom("\xFF\xFE", 2);
    static const std::string kWideZero("\0\0", 2);
    auto encoded = [&](const std::string& utf8) {
        return ascii ? utf8 : kBom + text::Utf8ToUtf16Le(utf8);
    };
    const std::string zero = ascii ? std::string(1, '\0') : kWideZero;

    std::string body;
    body += static_cast<char>(ascii ? text::kLatin1 : text::kUtf16WithBom);
    std::string language = heading.language;
    language.resize(3, ' ');
    body += language;
    body += '\x02';
    body += static_cast<char>(heading.contentType);
    body += encoded(heading.descriptor) + zero;
    if (entries.empty()) {
        body += encoded(leading); // no tag at all: the text stands alone
        return body;
    }
    for (const Entry& e : entries) {
        body += encoded(e.text) + zero;
        AppendStamp(body, e.ms);
    }
    return body;
}

} // namespace


namespace karvel {

// Each tag's time belongs to the text that follows it; text before the first
// tag begins the first entry. Returns that leading text when there is no tag.
std::string SplitLrcItems(const char* lrc, std::vector<LrcItem>* entries)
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

std::string SyltBodyFromLrc(const char* lrc, const sylt_body::Heading& heading)
{
    std::vector<Entry> entries;
    const std::string leading = SplitLrcItems(lrc, &entries);
    const bool ascii = text::IsAscii(lrc) && text::IsAscii(heading.descriptor);
    return BuildBody(entries, leading, heading, ascii);
}

} // namespace karvel

namespace {

// Replaces the record's body by body; 0 when memory cannot be obtained.
int StoreBody(ID3TAG* id3, const std::string& body)
{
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
}

int EncodeWithHeading(ID3TAG* id3, const sylt_body::Heading& heading)
{
    std::free(id3->sylt);
    id3->sylt = nullptr;
    id3->syltsize = 0;
    try {
        return StoreBody(id3, SyltBodyFromLrc(id3->lrc, heading));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

} // namespace

int sylt_FromLrc(ID3TAG* id3)
{
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");
    KARVEL_LIVE_ASSERT(id3->lrc != nullptr, "id3->lrc!=NULL");
    return EncodeWithHeading(id3, sylt_body::Heading());
}

namespace karvel {

int FromLrcKeepingHeading(ID3TAG* id3, const sylt_body::Heading& defaults,
                          sylt_body::Heading* used)
{
    KARVEL_LIVE_ASSERT(id3 != nullptr, "id3!=NULL");
    KARVEL_LIVE_ASSERT(id3->lrc != nullptr, "id3->lrc!=NULL");
    sylt_body::Heading heading = defaults;
    const bool usable = id3->version >= 2 && id3->version <= 4 && id3->size > 0;
    if (usable && sylt_ReadFrames(id3) && id3->syltsize > 0) {
        sylt_body::ReadHeading(id3->sylt, static_cast<size_t>(id3->syltsize), &heading);
    }
    if (used != nullptr) {
        *used = heading;
    }
    return EncodeWithHeading(id3, heading);
}

} // namespace karvel
