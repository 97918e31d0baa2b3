// The entries of a SYLT frame body (ID3v2.4 frames, 4.9): a header of six
// fixed bytes and a content descriptor, then texts each followed by a
// four-byte time stamp. Shared by the conversion to LrcText and by whoever
// only needs to count the entries.
#pragma once

#include <cstddef>
#include <cstdint>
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
// not lie wholly inside the body. Stamps are syncsafe when syncsafe is set;
// 7F FF FF FF (or 7F 7F 7F 7F when syncsafe) means no time.
bool SplitEntries(const uint8_t* body, size_t size, bool syncsafe, std::vector<RawEntry>* entries);

} // namespace karvel::sylt_body
