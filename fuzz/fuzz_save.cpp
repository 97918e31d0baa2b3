// The save sequence over a damaged source track: it either refuses, or it
// writes a file whose audio (everything after the new tag) is exactly the
// source's audio (everything after the old tag, or the whole file when it
// had no tag).
#include "track_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

    const karvel::SaveResult result = karvel::SaveEntryLrc(
        source, target, size % 2 ? "[00:01.00]\nHello<00:01.50> world" : "");
    const std::string written = Slurp(target);
    if (result.Saved()) {
        const size_t oldAudio = AudioStart(bytes);
        const size_t newAudio = AudioStart(written);
        if (oldAudio > bytes.size() || newAudio > written.size() ||
            written.compare(newAudio, std::string::npos, bytes, oldAudio) != 0) {
            std::abort(); // audio lost or changed
        }
    } else if (!written.empty() || access((Folder() + "/target.mp$").c_str(), F_OK) == 0) {
        std::abort(); // a refused save writes nothing and leaves no temporary file
    }
    return 0;
}
