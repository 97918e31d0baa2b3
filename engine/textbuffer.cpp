/*
 * Keeps a single text buffer in file-scope state. txtbuf_Append grows it through txtbuf_Reserve
 * and copies each piece after the remembered length, and txtbuf_Get hands out the pointer.
 * txtbuf_Free releases the buffer and resets pointer, capacity and length together. Growth takes a
 * fresh zeroed block from the pluggable allocator, copies the old contents into it and frees the
 * old block.
 */
#include "textbuffer.h"

#include "live_assert.h"

#include <cstdlib>
#include <cstring>

namespace {

char* Buffer = nullptr;
uint32_t BufferSize = 0;
// The text's length, remembered so that appending does not scan the whole
// text each time (assembling a long text would be quadratic otherwise).
size_t TextLength = 0;
txtbuf_Allocator Allocate = nullptr;

constexpr uint32_t kFirstCapacity = 512;

// A buffer pointer must come with a non-zero capacity.
void CheckInvariant()
{
    KARVEL_LIVE_ASSERT(Buffer == nullptr || BufferSize > 0, "Buffer == NULL || BufferSize > 0");
}

} // namespace

char* txtbuf_Reserve(uint32_t n)
{
    CheckInvariant();
    if (n == 0) {
        return nullptr;
    }
    if (BufferSize >= n) {
        return Buffer;
    }

    // Double from the current capacity; stop before the 32-bit size overflows.
    uint64_t newsize = BufferSize != 0 ? BufferSize : kFirstCapacity;
    while (newsize < n) {
        newsize *= 2;
    }
    // A size past UINT32_MAX is refused before allocating, leaving the old buffer as it was.
    if (newsize > UINT32_MAX) {
        return nullptr;
    }

    void* block = Allocate != nullptr ? Allocate(newsize) : std::malloc(newsize);
    if (block == nullptr) {
        return nullptr;
    }
    // The new block starts all zero, so bytes past the copied text read as terminators.
    std::memset(block, 0, newsize);
    if (Buffer != nullptr) {
        KARVEL_LIVE_ASSERT(newsize > BufferSize, "newsize > BufferSize");
        // The old contents are copied before the old block is freed; a failed allocation returned
        // earlier and left them untouched.
        std::memcpy(block, Buffer, BufferSize);
        std::free(Buffer);
    }
    Buffer = static_cast<char*>(block);
    BufferSize = static_cast<uint32_t>(newsize);
    return Buffer;
}

int txtbuf_Append(const char* text)
{
    KARVEL_LIVE_ASSERT(text != nullptr, "text != NULL");
    // The remembered length is used rather than strlen of the buffer, so each append costs only
    // the length of its piece.
    const size_t current = TextLength;
    const size_t needed = current + std::strlen(text) + 1;
    if (needed > UINT32_MAX) {
        return 0;
    }
    char* buffer = txtbuf_Reserve(static_cast<uint32_t>(needed));
    if (buffer == nullptr) {
        return 0;
    }
    // needed - current is strlen(text) + 1, so the terminator is copied too.
    std::memcpy(buffer + current, text, needed - current);
    TextLength = needed - 1;
    return 1;
}

char* txtbuf_Get()
{
    CheckInvariant();
    return Buffer;
}

void txtbuf_Free()
{
    std::free(Buffer);
    Buffer = nullptr;
    BufferSize = 0;
    // Resetting the length makes the next append start at offset 0.
    TextLength = 0;
}

uint32_t txtbuf_Capacity()
{
    return BufferSize;
}

void txtbuf_SetAllocator(txtbuf_Allocator allocator)
{
    Allocate = allocator;
}
