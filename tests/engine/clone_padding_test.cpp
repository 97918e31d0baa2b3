// The padding that lets a save share the track's blocks: the new audio
// start must fall at the same offset modulo the block size as the old one.
#include "file_copy.h"

#include <gtest/gtest.h>

#include <cstdint>

using karvel::fileio::AlignmentPadding;

namespace {

TEST(ClonePadding, MovesTheAudioToTheOldOffsetModuloTheBlockSize)
{
    const struct {
        const char* what;
        int64_t oldStart; // 10 + the old tag size (0: no tag)
        int64_t newStart; // 10 + the new tag size before padding
        int64_t blockSize;
        int64_t padding;
    } cases[] = {
        {"new tag smaller", 10 + 1000, 10 + 500, 4096, 500},
        {"new tag larger", 10 + 1000, 10 + 1490, 4096, 3606},
        {"new tag equal", 10 + 1000, 10 + 1000, 4096, 0},
        {"already aligned on both sides", 4096, 8192, 4096, 0},
        {"track without a tag", 0, 10 + 400, 4096, 3686},
        {"old tag of padding only", 10 + 4086, 10 + 86, 4096, 4000},
        {"large blocks, smaller tag", 65536 + 10, 10 + 290, 65536, 65246},
        {"large blocks, larger tag", 10, 10 + 2000, 65536, 63536},
        {"large blocks, tag that fits", 131072, 65536, 65536, 0},
        {"new tag one byte past a block", 4096, 4097, 4096, 4095},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t padding = AlignmentPadding(c.oldStart, c.newStart, c.blockSize);
        EXPECT_EQ(padding, c.padding);
        EXPECT_EQ((c.newStart + padding) % c.blockSize, c.oldStart % c.blockSize);
    }
}

} // namespace
