/*
 * Reads a track's ID3 tag for display. ReadTrackLyrics opens the file, reads the tag header
 * through the sylt_ routines and loads the tag image to summarise its SYLT and USLT frames. It
 * then reads the SYLT frames and converts them to LRC text in the given layout. The status follows
 * a fixed order (no tag, no SYLT, invalid SYLT, loaded), and a stream error overrides all of it.
 * LoadMessage maps each status to its message, which is empty for Loaded.
 */
#include "file_stream.h"
#include "frame_walk.h"
#include "messages.h"
#include "sylt.h"
#include "sylt_body.h"
#include "text_encoding.h"
#include "track_file.h"

#include <cstdio>
#include <vector>

namespace karvel {

namespace {

// Null becomes no value rather than an empty string, so an absent field stays distinct from an
// empty one.
std::optional<std::string> TextOf(const char* field)
{
    return field != nullptr ? std::optional<std::string>(field) : std::nullopt;
}

// Every SYLT frame of the tag.
std::vector<SyltFrameSummary> SummariseSyltFrames(const id3::TagImage& tag)
{
    std::vector<SyltFrameSummary> frames;
    for (const id3::FrameSpot& spot : tag.frames) {
        if (!spot.Is("SYLT", "SLT")) {
            continue;
        }
        const std::string body = id3::FrameContent(tag, spot);
        const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
        SyltFrameSummary summary;
        sylt_body::Heading heading;
        // When the heading cannot be read, language, content type and descriptor keep their
        // defaults, but the entries below are still split and counted.
        if (sylt_body::ReadHeading(bytes, body.size(), &heading)) {
            summary.language = text::Utf8OrLatin1(heading.language);
            summary.contentType = heading.contentType;
            summary.descriptor = heading.descriptor;
        }
        std::vector<sylt_body::RawEntry> entries;
        summary.valid = sylt_body::SplitEntries(bytes, body.size(), &entries);
        // A body whose entries fail to split reports zero entries, not a partial count.
        summary.entries = summary.valid ? static_cast<int>(entries.size()) : 0;
        frames.push_back(std::move(summary));
    }
    return frames;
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
    // The record filled here is what sylt_ReadFrames and sylt_ToLrc below go on from.
    const bool hasTag = sylt_ReadHeader(&tag) == 1;
    if (hasTag) {
        id3::TagImage image;
        // The frame lists are filled only when the tag image loads; otherwise they stay empty
        // while the status chain below still runs.
        if (id3::LoadTag(tag.fp, &image)) {
            result.syltFrames = SummariseSyltFrames(image);
            result.usltFrames = UsltFramesOf(image);
        }
    }
    if (!hasTag) {
        result.status = LoadStatus::NoTag;
    } else if (!sylt_ReadFrames(&tag)) {
        result.status = LoadStatus::NoSylt;
    } else if (!sylt_ToLrc(&tag, layout)) {
        result.status = LoadStatus::InvalidSylt;
    } else {
        result.status = LoadStatus::Loaded;
        result.lrc = tag.lrc;
        std::vector<sylt_body::RawEntry> entries;
        // The entry count comes from splitting the raw SYLT body held in the record, separately
        // from the LRC text.
        sylt_body::SplitEntries(tag.sylt, static_cast<size_t>(tag.syltsize), &entries);
        result.entries = static_cast<int>(entries.size());
    }
    if (opened.stream.Error() != 0) {
        // A read error is not the end of the tag: nothing read is trusted.
        result = TrackLyrics();
        result.status = LoadStatus::ReadFailed;
    }
    // These fields are set after the possible reset, so they survive a read error; the strings are
    // copied out of the record before sylt_FreeTag releases it.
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
    // Reached only for a value outside the enumerators, since every named status returns inside
    // the switch.
    return std::string();
}

} // namespace karvel
