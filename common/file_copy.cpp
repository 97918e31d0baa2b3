#include "file_copy.h"

#include "file_stream.h"
#include "system_calls.h"

#include <cerrno>
#include <vector>

namespace karvel::fileio {

namespace {

constexpr size_t kCopyBlock = 256 * 1024;

enum class KernelCopy { Done, Failed, Unsupported };

// Unsupported when these files cannot be copied by the kernel and nothing
// has been written yet; the caller then copies through a buffer.
KernelCopy KernelCopyToEnd(FILE* src, int64_t offset, FILE* out)
{
    const int in = DescriptorOf(src);
    const int to = DescriptorOf(out);
    if (in < 0 || to < 0) {
        return KernelCopy::Unsupported;
    }
    if (sys::Flush(out) != 0) {
        return KernelCopy::Failed;
    }
    off_t inOffset = offset;
    off_t outOffset = ftello(out);
    if (outOffset < 0) {
        return KernelCopy::Failed;
    }
    const off_t outStart = outOffset;
    for (;;) {
        const ssize_t copied = sys::CopyFileRange(in, &inOffset, to, &outOffset, 1 << 30);
        if (copied > 0) {
            continue;
        }
        if (copied == 0) {
            return fseeko(out, outOffset, SEEK_SET) == 0 ? KernelCopy::Done : KernelCopy::Failed;
        }
        const bool unsupported = errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                                 errno == EOPNOTSUPP || errno == EBADF;
        return unsupported && outOffset == outStart ? KernelCopy::Unsupported : KernelCopy::Failed;
    }
}

} // namespace

bool AppendFrom(FILE* src, int64_t offset, FILE* out)
{
    switch (KernelCopyToEnd(src, offset, out)) {
    case KernelCopy::Done:
        return true;
    case KernelCopy::Failed:
        return false;
    case KernelCopy::Unsupported:
        break;
    }
    if (fseeko(src, offset, SEEK_SET) != 0) {
        return false;
    }
    std::vector<uint8_t> block(kCopyBlock);
    size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), src)) > 0) {
        if (std::fwrite(block.data(), 1, got, out) != got) {
            return false;
        }
    }
    if (std::ferror(src)) {
        if (errno == 0) {
            errno = EIO;
        }
        return false;
    }
    return true;
}

} // namespace karvel::fileio
