// The save sequence over a damaged source track: it either refuses, or it
// writes a file whose audio (everything after the new tag) is exactly the
// source's audio (everything after the old tag, or the whole file when it
// had no tag), and whose tag holds every frame the reading walk found in the
// source, in order, but the SYLT frame it replaced.
#include "frame_walk.h"
#include "track_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

std::string Slurp(const std::string& path)
{
    std::string bytes;
    if (FILE* fp = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, fp)) > 0) {
            bytes.append(chunk, got);
        }
        std::fclose(fp);
    }
    return bytes;
}

size_t AudioStart(const std::string& file)
{
    if (file.size() < 10 || file.compare(0, 3, "ID3") != 0) {
        return 0;
    }
    const auto* b = reinterpret_cast<const uint8_t*>(file.data()) + 6;
    return 10 + ((b[0] & 0x7F) << 21 | (b[1] & 0x7F) << 14 | (b[2] & 0x7F) << 7 | (b[3] & 0x7F));
}

const std::string& Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/karvel-fuzz-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    return folder;
}

using Frames = std::vector<std::pair<std::string, std::string>>; // id, content

// The frames of the tag at the start of a file, without the first SYLT
// frame when skipFirstSylt, split into SYLT frames and the others.
bool KeptFrames(const std::string& path, bool skipFirstSylt, Frames* others, Frames* sylts)
{
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr) {
        return false;
    }
    karvel::id3::TagImage tag;
    karvel::id3::TagHeader header;
    const bool usable = karvel::id3::ReadTagHeader(fp, &header) == karvel::id3::HeaderRead::Found &&
                        header.Usable();
    const bool loaded = usable && karvel::id3::LoadTag(fp, &tag);
    std::fclose(fp);
    bool firstSylt = skipFirstSylt;
    for (const karvel::id3::FrameSpot& frame : tag.frames) {
        const bool sylt = frame.Is("SYLT", "SLT");
        if (sylt && firstSylt) {
            firstSylt = false;
            continue;
        }
        (sylt ? sylts : others)->emplace_back(frame.id, karvel::id3::FrameContent(tag, frame));
    }
    return loaded || !usable;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string source = Folder() + "/source.mp3";
    const std::string target = Folder() + "/target.mp3";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (FILE* fp = std::fopen(source.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        std::fclose(fp);
    }
    std::remove(target.c_str());

    const bool lyrics = size % 2 != 0;
    const karvel::SaveResult result =
        karvel::SaveEntryLrc(source, target, lyrics ? "[00:01.00]\nHello<00:01.50> world" : "");
    const std::string written = Slurp(target);
    if (result.Saved()) {
        const size_t oldAudio = AudioStart(bytes);
        const size_t newAudio = AudioStart(written);
        if (oldAudio > bytes.size() || newAudio > written.size() ||
            written.compare(newAudio, std::string::npos, bytes, oldAudio) != 0) {
            std::abort(); // audio lost or changed
        }
        Frames before, beforeSylt, after, afterSylt;
        // Without lyrics no new frame comes first among the SYLT frames.
        if (!KeptFrames(source, true, &before, &beforeSylt) ||
            !KeptFrames(target, lyrics, &after, &afterSylt)) {
            std::abort();
        }
        if (before != after || beforeSylt != afterSylt) {
            std::abort(); // a frame the reading walk found was lost or changed
        }
    } else if (!written.empty() || access((Folder() + "/target.mp$").c_str(), F_OK) == 0) {
        std::abort(); // a refused save writes nothing and leaves no temporary file
    }
    return 0;
}
