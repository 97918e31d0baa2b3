#include "messages.h"
#include "sylt.h"
#include "text_encoding.h"
#include "track_file.h"

#include <cstdio>

namespace karvel {

namespace {

std::optional<std::string> TextOf(const char* field)
{
    return field != nullptr ? std::optional<std::string>(field) : std::nullopt;
}

// The entries of a SYLT body that sylt_ToLrc has accepted, so the body is
// longer than its 6 fixed bytes and every entry lies wholly inside it.
int CountEntries(const uint8_t* body, size_t size)
{
    const uint8_t encoding = body[0];
    const size_t terminator = text::TerminatorLength(encoding);
    size_t start = 6 + text::FindTerminator(body + 6, size - 6, encoding) + terminator;
    int count = 0;
    while (start < size) {
        start += text::FindTerminator(body + start, size - start, encoding) + terminator + 4;
        ++count;
    }
    return count;
}

} // namespace

TrackLyrics ReadTrackLyrics(const std::string& path, int layout)
{
    TrackLyrics result;
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr) {
        return result;
    }
    ID3TAG tag{};
    tag.fp = fp;
    if (!sylt_ReadHeader(&tag)) {
        result.status = LoadStatus::NoTag;
    } else if (!sylt_ReadFrames(&tag)) {
        result.status = LoadStatus::NoSylt;
    } else if (!sylt_ToLrc(&tag, layout)) {
        result.status = LoadStatus::InvalidSylt;
    } else {
        result.status = LoadStatus::Loaded;
        result.lrc = tag.lrc;
        result.entries = CountEntries(tag.sylt, static_cast<size_t>(tag.syltsize));
    }
    result.version = tag.version;
    result.flags = tag.flags;
    result.title = TextOf(tag.title);
    result.artist = TextOf(tag.artist);
    result.album = TextOf(tag.album);
    sylt_FreeTag(&tag);
    std::fclose(fp);
    return result;
}

std::string LoadMessage(LoadStatus status)
{
    switch (status) {
    case LoadStatus::Loaded:
        return std::string();
    case LoadStatus::OpenFailed:
        return msg::kFailureOpening;
    case LoadStatus::NoTag:
        return msg::kNoTag;
    case LoadStatus::NoSylt:
        return msg::kNoSylt;
    case LoadStatus::InvalidSylt:
        return msg::kInvalidSylt;
    }
    return std::string();
}

} // namespace karvel
