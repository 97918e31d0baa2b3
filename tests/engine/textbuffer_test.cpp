/*
 * Checks the shared text buffer behind the txtbuf_ calls. It is one block that starts at 512
 * bytes, doubles whenever an append or reserve needs more, keeps its text and a zeroed tail as it
 * grows, and is released by txtbuf_Free. The fixture installs a counting allocator that can be
 * made to fail, so a test can see when growth allocates and what state a failed allocation leaves.
 * Because the buffer is global, SetUp frees it before each test and TearDown frees it again
 * afterwards.
 */
#include <gtest/gtest.h>

#include "textbuffer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Counts block allocations and fails them while failNext is set.
struct AllocatorProbe {
    // Counts every request, failed ones too. Tests compare it before and after a call to show that
    // no allocation took place.
    static inline int calls = 0;
    // It is not cleared after one failure: every allocation fails until the test resets it.
    static inline bool failNext = false;
    static void* Allocate(size_t n)
    {
        ++calls;
        return failNext ? nullptr : std::malloc(n);
    }
};

class TextBuffer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Frees any block left by an earlier test before the probe is installed, so each test
        // starts empty and calls counts only its own allocations.
        txtbuf_Free();
        AllocatorProbe::calls = 0;
        AllocatorProbe::failNext = false;
        txtbuf_SetAllocator(&AllocatorProbe::Allocate);
    }
    void TearDown() override
    {
        // Clears the hook before freeing, so no pointer to the probe stays installed after the
        // test.
        txtbuf_SetAllocator(nullptr);
        txtbuf_Free();
    }

    // Every byte after the terminator up to the end of the block is zero.
    static void ExpectZeroTail()
    {
        const char* text = txtbuf_Get();
        ASSERT_NE(text, nullptr);
        // The length runs to the first zero byte. ASSERT_LT requires that terminator to lie inside
        // the block.
        const size_t length = std::string(text).size();
        ASSERT_LT(length, txtbuf_Capacity());
        // Reports only the first non-zero byte found, then stops.
        for (size_t i = length; i < txtbuf_Capacity(); ++i) {
            if (text[i] != '\0') {
                ADD_FAILURE() << "non-zero byte at " << i << " of " << txtbuf_Capacity();
                return;
            }
        }
    }
};

TEST_F(TextBuffer, CapacityDoublesFrom512AndKeepsTheText)
{
    struct Case {
        std::vector<size_t> appendLengths;
        uint32_t capacity;
    };
    // The capacity is the smallest doubling of 512 that holds all the text plus one terminator
    // byte. For example, 3000 + 1 goes 512, 1024, 2048, 4096, and 100 + 3000 + 1000 + 1 = 4101
    // needs 8192.
    const Case cases[] = {
        {{3}, 512},
        {{0}, 512},            // an empty text still allocates
        {{511}, 512},          // 512 bytes with the terminator: fits exactly
        {{511, 1}, 1024},      // 513 bytes: grows, the earlier text moves along
        {{200, 200, 200}, 1024},
        {{3000}, 4096},        // one append doubles several times
        {{4095}, 4096},
        {{4096}, 8192},
        {{100, 3000, 1000}, 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.appendLengths));
        // Each case starts from an empty buffer, so no capacity carries over from the case before.
        txtbuf_Free();
        std::string expected;
        char letter = 'a';
        for (size_t length : c.appendLengths) {
            // Each piece uses the next letter, so if growth loses or shifts an earlier piece, the
            // comparison shows it.
            const std::string piece(length, letter++);
            ASSERT_EQ(txtbuf_Append(piece.c_str()), 1);
            expected += piece;
        }
        ASSERT_NE(txtbuf_Get(), nullptr);
        EXPECT_EQ(std::string(txtbuf_Get()), expected);
        EXPECT_EQ(txtbuf_Capacity(), c.capacity);
        ExpectZeroTail();
    }
}

TEST_F(TextBuffer, EmptyAppendGivesAnEmptyNonNullText)
{
    ASSERT_EQ(txtbuf_Append(""), 1);
    ASSERT_NE(txtbuf_Get(), nullptr);
    EXPECT_STREQ(txtbuf_Get(), "");
    EXPECT_EQ(txtbuf_Capacity(), 512u);
}

TEST_F(TextBuffer, ReserveZeroAllocatesNothing)
{
    EXPECT_EQ(txtbuf_Reserve(0), nullptr);
    EXPECT_EQ(txtbuf_Get(), nullptr);
    EXPECT_EQ(txtbuf_Capacity(), 0u);
    EXPECT_EQ(AllocatorProbe::calls, 0);

    // Nor does it disturb a text being assembled.
    ASSERT_EQ(txtbuf_Append("abc"), 1);
    // Reserve returns null even while a block exists, so a null result from it does not by itself
    // mean failure.
    EXPECT_EQ(txtbuf_Reserve(0), nullptr);
    EXPECT_STREQ(txtbuf_Get(), "abc");
    EXPECT_EQ(txtbuf_Capacity(), 512u);
}

TEST_F(TextBuffer, ReserveWithinCapacityKeepsTheBlock)
{
    ASSERT_EQ(txtbuf_Append("abc"), 1);
    char* block = txtbuf_Get();
    const int callsBefore = AllocatorProbe::calls;
    // Reserve compares its argument directly with the capacity: 512 fits the current block, and
    // 513 forces a doubling to 1024.
    EXPECT_EQ(txtbuf_Reserve(1), block);
    EXPECT_EQ(txtbuf_Reserve(512), block);
    EXPECT_EQ(AllocatorProbe::calls, callsBefore);

    char* grown = txtbuf_Reserve(513);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(txtbuf_Get(), grown);
    EXPECT_EQ(txtbuf_Capacity(), 1024u);
    EXPECT_STREQ(grown, "abc");
    ExpectZeroTail();
}

TEST_F(TextBuffer, ReserveBeyondThe32BitRangeFailsWithoutAllocating)
{
    ASSERT_EQ(txtbuf_Append("abc"), 1);
    const int callsBefore = AllocatorProbe::calls;
    // Doubling 512 up to 2^32 would wrap a 32-bit capacity.
    EXPECT_EQ(txtbuf_Reserve(UINT32_MAX), nullptr);
    EXPECT_EQ(txtbuf_Reserve(0x80000001u), nullptr);
    // The request is refused before the allocator is called, and the block and capacity stay as
    // they were.
    EXPECT_EQ(AllocatorProbe::calls, callsBefore);
    EXPECT_STREQ(txtbuf_Get(), "abc");
    EXPECT_EQ(txtbuf_Capacity(), 512u);
}

TEST_F(TextBuffer, FreeEmptiesAndTheNextUseStartsAt512)
{
    ASSERT_EQ(txtbuf_Append(std::string(3000, 'x').c_str()), 1);
    ASSERT_EQ(txtbuf_Capacity(), 4096u);
    txtbuf_Free();
    EXPECT_EQ(txtbuf_Get(), nullptr);
    EXPECT_EQ(txtbuf_Capacity(), 0u);
    txtbuf_Free(); // releasing an empty buffer is harmless

    // A new 512-byte block is allocated; the size of the freed 4096-byte block is not kept.
    ASSERT_EQ(txtbuf_Append("y"), 1);
    EXPECT_STREQ(txtbuf_Get(), "y"); // nothing of the earlier text survives
    EXPECT_EQ(txtbuf_Capacity(), 512u);
}

TEST_F(TextBuffer, FailedFirstAllocationLeavesTheBufferEmpty)
{
    AllocatorProbe::failNext = true;
    // Append reports failure with 0 and leaves the block null and the capacity zero, so a later
    // append starts from scratch.
    EXPECT_EQ(txtbuf_Append("abc"), 0);
    EXPECT_EQ(txtbuf_Get(), nullptr);
    EXPECT_EQ(txtbuf_Capacity(), 0u);

    AllocatorProbe::failNext = false;
    ASSERT_EQ(txtbuf_Append("abc"), 1);
    EXPECT_STREQ(txtbuf_Get(), "abc");
}

TEST_F(TextBuffer, FailedGrowthKeepsTheTextReadable)
{
    ASSERT_EQ(txtbuf_Append("abc"), 1);
    char* block = txtbuf_Get();

    AllocatorProbe::failNext = true;
    // This needs 3 + 600 + 1 = 604 bytes, more than 512, so growth is tried and fails. The old
    // block stays in place with its text and zeroed tail.
    EXPECT_EQ(txtbuf_Append(std::string(600, 'z').c_str()), 0);
    EXPECT_EQ(txtbuf_Get(), block);
    EXPECT_STREQ(txtbuf_Get(), "abc");
    EXPECT_EQ(txtbuf_Capacity(), 512u);
    ExpectZeroTail();
    EXPECT_EQ(txtbuf_Reserve(513), nullptr);
    EXPECT_STREQ(txtbuf_Get(), "abc");

    // What still fits needs no allocation and goes on working.
    EXPECT_EQ(txtbuf_Append("def"), 1);
    EXPECT_STREQ(txtbuf_Get(), "abcdef");

    AllocatorProbe::failNext = false;
    // 3 + 3 + 600 + 1 = 607 bytes, so one doubling to 1024 is enough.
    ASSERT_EQ(txtbuf_Append(std::string(600, 'z').c_str()), 1);
    EXPECT_EQ(std::string(txtbuf_Get()), "abcdef" + std::string(600, 'z'));
    EXPECT_EQ(txtbuf_Capacity(), 1024u);
}

} // namespace
