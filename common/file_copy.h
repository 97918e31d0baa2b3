// Copying the rest of one file onto the end of another.
#pragma once

#include <cstdint>
#include <cstdio>

namespace karvel::fileio {

// Appends everything of src from offset on to out, at out's position. The
// kernel copies between the files where it can (copy_file_range), so the
// bytes never pass through this process; otherwise they go through a buffer.
// False, with errno set, when a read, write or seek failed.
bool AppendFrom(FILE* src, int64_t offset, FILE* out);

} // namespace karvel::fileio
