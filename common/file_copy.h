// Copying the rest of one file onto the end of another: by sharing the
// file system's blocks where it can (a clone), by the kernel's copy, or
// through a buffer. One function does all three, so every path reports its
// errors the same way.
#pragma once

#include <cstdint>
#include <cstdio>

namespace karvel::fileio {

enum class AppendResult {
    Done,
    Failed,       // a read, write, seek or clone failed; errno says why
    CloneRefused, // sharing blocks was refused (another file system, an old
                  // kernel): nothing past the head was written, copy instead
};

// Appends everything of src from offset on to out, at out's position.
//
// blockSize 0: the bytes are copied, by the kernel where it can
// (copy_file_range) and through a buffer otherwise.
//
// blockSize above 0 (from CloneBlockSize): out's position must lie at the
// same offset modulo blockSize as offset. The bytes up to the first block
// boundary of src are copied, the rest is cloned (FICLONERANGE), so the two
// files then share those blocks. When the file system refuses the clone,
// the result is CloneRefused and the caller decides how to copy instead.
AppendResult AppendRange(FILE* src, int64_t offset, FILE* out, int64_t blockSize);

// AppendRange with blockSize 0; false (errno set) on failure.
bool AppendFrom(FILE* src, int64_t offset, FILE* out);

// The block size at which out may share src's blocks from offset on, or 0
// when a clone cannot be of use: the files lie on different devices, or
// fewer than one whole block of src follows offset. -1 (errno set) when the
// files cannot be examined.
int64_t CloneBlockSize(FILE* src, int64_t offset, FILE* out);

// The bytes of padding that move a new start to the same offset modulo
// blockSize as the old start: 0 to blockSize - 1.
int64_t AlignmentPadding(int64_t oldStart, int64_t newStart, int64_t blockSize);

} // namespace karvel::fileio
