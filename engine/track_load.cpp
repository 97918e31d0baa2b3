#include "file_stream.h"
#include "messages.h"
#include "sylt.h"
#include "sylt_body.h"
#include "track_file.h"

#include <cstdio>
#include <vector>

namespace karvel {

namespace {

std::optional<std::string> TextOf(const char* field)
{
    return field != nullptr ? std::optional<std::string>(field) : std::nullopt;
}

} // namespace

TrackLyrics ReadTrackLyrics(const std::string& path, int layout)
{
    TrackLyrics result;
    fileio::OpenedFile opened = fileio::OpenForReading(path);
    if (!opened.stream) {
        result.status = opened.notRegular ? LoadStatus::NotRegularFile : LoadStatus::OpenFailed;
        return result;
    }
    ID3TAG tag{};
    tag.fp = opened.stream.get();
    if (!sylt_ReadHeader(&tag)) {
        result.status = LoadStatus::NoTag;
    } else if (!sylt_ReadFrames(&tag)) {
        result.status = LoadStatus::NoSylt;
    } else if (!sylt_ToLrc(&tag, layout)) {
        result.status = LoadStatus::InvalidSylt;
    } else {
        result.status = LoadStatus::Loaded;
        result.lrc = tag.lrc;
        std::vector<sylt_body::RawEntry> entries;
        sylt_body::SplitEntries(tag.sylt, static_cast<size_t>(tag.syltsize),
                                (tag.flags & kTagFlagSyncsafe) != 0, &entries);
        result.entries = static_cast<int>(entries.size());
    }
    if (opened.stream.Error() != 0) {
        // A read error is not the end of the tag: nothing read is trusted.
        result = TrackLyrics();
        result.status = LoadStatus::ReadFailed;
    }
    result.version = tag.version;
    result.flags = tag.flags;
    result.title = TextOf(tag.title);
    result.artist = TextOf(tag.artist);
    result.album = TextOf(tag.album);
    sylt_FreeTag(&tag);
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
    case LoadStatus::NotRegularFile:
        return msg::kNotRegularTrack;
    case LoadStatus::ReadFailed:
        return msg::kFailureReading;
    }
    return std::string();
}

} // namespace karvel
