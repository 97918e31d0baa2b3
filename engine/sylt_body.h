// The SYLT frame body (ID3v2.4 frames, 4.9): encoding, language, time stamp
// format, content type and a content descriptor, then texts each followed by
// a four-byte time stamp. One splitter and one heading reader, shared by the
// conversion to LrcText, the save that keeps the heading of the frame it
// replaces, and whoever only needs to count the entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karvel::sylt_body {

constexpr int64_t kNoTime = -1;

struct RawEntry {
    std::string_view text; // undecoded bytes, without terminator
    int64_t ms;            // kNoTime, or 0 .. 0xFFFFFFFF
};

// Splits the body into entries. False when the body is invalid: too short,
// no descriptor terminator, or an entry whose terminator or time stamp does
// not lie wholly inside the body. Stamps are plain big-endian numbers;
// 7F FF FF FF means no time.
bool SplitEntries(const uint8_t* body, size_t size, std::vector<RawEntry>* entries);

// What a SYLT frame says about its lyrics, apart from the entries.
struct Heading {
    std::string language = "eng";
    uint8_t contentType = 1;                       // lyrics
    std::string descriptor = "Halvorn Karvel Editor"; // UTF-8
};

// The heading of a body (descriptor decoded to UTF-8). False, leaving
// *heading alone, when the body is too short to have one.
bool ReadHeading(const uint8_t* body, size_t size, Heading* heading);

} // namespace karvel::sylt_body
