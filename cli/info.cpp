// karvel-sylt info: what a track's tag holds, as text or JSON.
#include "commands.h"

#include "messages.h"
#include "sylt.h"
#include "text_encoding.h"
#include "track_file.h"

#include <cstdio>
#include <optional>
#include <string>

namespace karvel::cli {

namespace {

// A JSON string of text. JSON holds Unicode only: bytes that are not UTF-8
// (a file name from another system, say) are read as ISO-8859-1.
std::string JsonString(const std::string& bytes)
{
    // The bytes are made UTF-8 first; multi-byte sequences then pass through unescaped, because
    // their bytes are 0x80 or above as unsigned char.
    const std::string text = text::Utf8OrLatin1(bytes);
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
    // A missing field becomes JSON null, which stays distinct from an empty string.
    return text ? JsonString(*text) : "null";
}

std::string TagName(const TrackLyrics& t)
{
    // For example, version 3 gives "ID3v2.3"; a track without a tag gives "none".
    return t.status == LoadStatus::NoTag ? "none" : "ID3v2." + std::to_string(t.version);
}

// "type 1 (lyrics)": the content type and its name in the ID3v2 standard.
std::string ContentTypeName(int type)
{
    return "type " + std::to_string(type) + " (" + msg::SyltContentType(type) + ")";
}

void PrintText(const TrackLyrics& t, const std::string& track)
{
    std::printf("%s\n", track.c_str());
    std::printf("  tag:     %s\n", TagName(t).c_str());
    // Flags are printed only when a tag exists.
    if (t.status != LoadStatus::NoTag) {
        std::printf("  flags:   0x%02X\n", t.flags);
    }
    std::printf("  title:   %s\n", t.title.value_or("").c_str());
    std::printf("  artist:  %s\n", t.artist.value_or("").c_str());
    std::printf("  album:   %s\n", t.album.value_or("").c_str());
    // The entry count is printed only for a loaded SYLT frame; otherwise the one-line load message
    // stands in its place.
    if (t.status == LoadStatus::Loaded) {
        std::printf("  entries: %d\n", t.entries);
    } else {
        std::printf("  entries: none (%s)\n", OneLine(LoadMessage(t.status)).c_str());
    }
    for (const SyltFrameSummary& f : t.syltFrames) {
        // An invalid frame shows "invalid" instead of its count.
        const std::string entries =
            f.valid ? std::to_string(f.entries) + " entries" : std::string("invalid");
        std::printf("  sylt:    %s, %s, \"%s\", %s\n", f.language.c_str(),
                    ContentTypeName(f.contentType).c_str(), OneLine(f.descriptor).c_str(),
                    entries.c_str());
    }
}

std::string JsonSyltFrames(const std::vector<SyltFrameSummary>& frames)
{
    std::string out = "[";
    for (const SyltFrameSummary& f : frames) {
        // out holds only "[" (size 1) until the first element is appended, so the separator is
        // added before every element after the first.
        out += out.size() > 1 ? ", " : "";
        out += "{\"language\": " + JsonString(f.language) +
               ", \"type\": " + std::to_string(f.contentType) +
               ", \"descriptor\": " + JsonString(f.descriptor) +
               ", \"valid\": " + (f.valid ? "true" : "false") +
               ", \"entries\": " + std::to_string(f.entries) + "}";
    }
    return out + "]";
}

void PrintJson(const TrackLyrics& t, const std::string& track, bool first)
{
    // Each record starts on its own line, preceded by a comma unless it is the first. "entries" is
    // 0 unless the frame loaded, and "sylt" is "valid", "invalid" or null.
    std::printf("%s\n  {\"file\": %s, \"tag\": %s, \"version\": %d, \"flags\": %d, "
                "\"title\": %s, \"artist\": %s, \"album\": %s, \"sylt\": %s, "
                "\"entries\": %d, \"sylt_frames\": %s}",
                first ? "" : ",", JsonString(track).c_str(),
                t.status == LoadStatus::NoTag ? "false" : "true", t.version, t.flags,
                JsonOptional(t.title).c_str(), JsonOptional(t.artist).c_str(),
                JsonOptional(t.album).c_str(),
                t.status == LoadStatus::Loaded        ? "\"valid\""
                : t.status == LoadStatus::InvalidSylt ? "\"invalid\""
                                                      : "null",
                t.status == LoadStatus::Loaded ? t.entries : 0, JsonSyltFrames(t.syltFrames).c_str());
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
        // The array is opened before any track is read, so a run where every track fails still
        // prints a valid "[]".
        std::printf("[");
    }
    for (const std::string& track : args.operands) {
        const TrackLyrics lyrics = ReadTrackLyrics(track, kLrcTableLayout);
        // A failed track prints nothing and leaves first unchanged, so the next printed record
        // gets no comma or blank line before it.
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
        // The newline before "]" is written only after at least one record, so an empty array
        // prints as "[]".
        std::printf("%s]\n", first ? "" : "\n");
    }
    // The flush covers every track's output, so its failure is reported under the tool's name. A
    // failed flush or any failed track exits with kExitTrackFailed.
    return FlushOutput("karvel-sylt info") && allOk ? kExitOk : kExitTrackFailed;
}

} // namespace karvel::cli
