// karvel-sylt info: what a track's tag holds, as text or JSON.
#include "commands.h"

#include "sylt.h"
#include "track_file.h"

#include <cstdio>
#include <optional>
#include <string>

namespace karvel::cli {

namespace {

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string JsonOptional(const std::optional<std::string>& text)
{
    return text ? JsonString(*text) : "null";
}

std::string TagName(const TrackLyrics& t)
{
    return t.status == LoadStatus::NoTag ? "none" : "ID3v2." + std::to_string(t.version);
}

void PrintText(const TrackLyrics& t, const std::string& track)
{
    std::printf("%s\n", track.c_str());
    std::printf("  tag:     %s\n", TagName(t).c_str());
    if (t.status != LoadStatus::NoTag) {
        std::printf("  flags:   0x%02X\n", t.flags);
    }
    std::printf("  title:   %s\n", t.title.value_or("").c_str());
    std::printf("  artist:  %s\n", t.artist.value_or("").c_str());
    std::printf("  album:   %s\n", t.album.value_or("").c_str());
    if (t.status == LoadStatus::Loaded) {
        std::printf("  entries: %d\n", t.entries);
    } else {
        std::printf("  entries: none (%s)\n", OneLine(LoadMessage(t.status)).c_str());
    }
}

void PrintJson(const TrackLyrics& t, const std::string& track, bool first)
{
    std::printf("%s\n  {\"file\": %s, \"tag\": %s, \"version\": %d, \"flags\": %d, "
                "\"title\": %s, \"artist\": %s, \"album\": %s, \"sylt\": %s, "
                "\"entries\": %d}",
                first ? "" : ",", JsonString(track).c_str(),
                t.status == LoadStatus::NoTag ? "false" : "true", t.version, t.flags,
                JsonOptional(t.title).c_str(), JsonOptional(t.artist).c_str(),
                JsonOptional(t.album).c_str(),
                t.status == LoadStatus::Loaded        ? "\"valid\""
                : t.status == LoadStatus::InvalidSylt ? "\"invalid\""
                                                      : "null",
                t.status == LoadStatus::Loaded ? t.entries : 0);
}

} // namespace

int RunInfo(const Arguments& args)
{
    if (args.operands.empty()) {
        return UsageError("info", "expects at least one track");
    }
    bool allOk = true;
    bool first = true;
    if (args.json) {
        std::printf("[");
    }
    for (const std::string& track : args.operands) {
        const TrackLyrics lyrics = ReadTrackLyrics(track, kLrcTableLayout);
        if (LoadFailed(lyrics.status)) {
            Report(track, LoadMessage(lyrics.status));
            allOk = false;
            continue;
        }
        if (args.json) {
            PrintJson(lyrics, track, first);
        } else {
            if (!first) {
                std::printf("\n");
            }
            PrintText(lyrics, track);
        }
        first = false;
    }
    if (args.json) {
        std::printf("%s]\n", first ? "" : "\n");
    }
    return FlushOutput("karvel-sylt info") && allOk ? kExitOk : kExitTrackFailed;
}

} // namespace karvel::cli
