// The one growable, zero-terminated text in which LrcText is assembled piece
// by piece. It is module state, not an object: a user appends, reads the
// result with txtbuf_Get (and copies it), then releases the buffer with
// txtbuf_Free, on failure paths too. Only one text can be under construction
// at a time.
#pragma once

#include <cstddef>
#include <cstdint>

// Makes room for n bytes (terminator included). Returns the buffer, or null
// when n is 0 or memory cannot be obtained (the old text then stays intact).
// The capacity is 512 times a power of two and only grows.
char* txtbuf_Reserve(uint32_t n);

// Appends a zero-terminated text (not null). Returns 1, or 0 when memory
// cannot be obtained; the buffer is then unchanged.
int txtbuf_Append(const char* text);

// The assembled text, or null when nothing was appended since the last release.
char* txtbuf_Get();

// Releases the buffer; it is empty afterwards.
void txtbuf_Free();

// Current capacity in bytes, 0 when empty.
uint32_t txtbuf_Capacity();

// Test seam: replaces the block allocator (null restores malloc), so tests can
// make an allocation fail.
using txtbuf_Allocator = void* (*)(size_t);
void txtbuf_SetAllocator(txtbuf_Allocator allocator);
