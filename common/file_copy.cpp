#include "file_copy.h"

#include "file_stream.h"
#include "system_calls.h"

#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace karvel::fileio {

namespace {

constexpr size_t kCopyBlock = 256 * 1024;
// Large clones go in steps, so that none holds the file system for long; a
// power of two, and so a whole number of blocks of any file system.
constexpr int64_t kCloneStep = int64_t{1} << 30;
constexpr int64_t kToEnd = -1;

enum class KernelCopy { Done, Failed, Unsupported };

// Copies length bytes (kToEnd: up to the end of in) from inOffset to
// *outOffset, advancing it. Unsupported when these files cannot be copied
// by the kernel and nothing has been written yet.
KernelCopy KernelCopyRange(int in, off_t inOffset, int64_t length, int to, off_t* outOffset)
{
    const off_t outStart = *outOffset;
    int64_t left = length;
    while (length == kToEnd || left > 0) {
        const size_t want = length == kToEnd || left > (1 << 30) ? (1 << 30) : left;
        const ssize_t copied = sys::CopyFileRange(in, &inOffset, to, outOffset, want);
        if (copied > 0) {
            left -= copied;
            continue;
        }
        if (copied == 0) {
            if (length == kToEnd) {
                return KernelCopy::Done;
            }
            errno = EIO; // the file ended early
            return KernelCopy::Failed;
        }
        const bool unsupported = errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                                 errno == EOPNOTSUPP || errno == EBADF;
        return unsupported && *outOffset == outStart ? KernelCopy::Unsupported
                                                     : KernelCopy::Failed;
    }
    return KernelCopy::Done;
}

// The same through a buffer, on the streams at their positions.
bool BufferCopy(FILE* src, int64_t length, FILE* out)
{
    std::vector<uint8_t> block(kCopyBlock);
    int64_t left = length;
    while (length == kToEnd || left > 0) {
        const size_t want =
            length == kToEnd || left > static_cast<int64_t>(block.size()) ? block.size() : left;
        const size_t got = std::fread(block.data(), 1, want, src);
        if (got > 0 && std::fwrite(block.data(), 1, got, out) != got) {
            return false;
        }
        left -= static_cast<int64_t>(got);
        if (got < want) {
            break;
        }
    }
    if (std::ferror(src) || (length != kToEnd && left > 0)) {
        if (!std::ferror(src) || errno == 0) {
            errno = EIO;
        }
        return false;
    }
    return true;
}

// Copies length bytes of src from offset to out's position: by the kernel
// when both are descriptors it can copy between, else through a buffer.
bool CopyRange(FILE* src, int64_t offset, int64_t length, FILE* out)
{
    const int in = DescriptorOf(src);
    const int to = DescriptorOf(out);
    if (in >= 0 && to >= 0) {
        if (sys::Flush(out) != 0) {
            return false;
        }
        off_t outOffset = ftello(out);
        if (outOffset < 0) {
            return false;
        }
        switch (KernelCopyRange(in, offset, length, to, &outOffset)) {
        case KernelCopy::Done:
            return fseeko(out, outOffset, SEEK_SET) == 0;
        case KernelCopy::Failed:
            return false;
        case KernelCopy::Unsupported:
            break;
        }
    }
    return fseeko(src, offset, SEEK_SET) == 0 && BufferCopy(src, length, out);
}

bool Refusal(int error)
{
    // What file systems and kernels answer when they cannot share blocks
    // between these two files at all.
    return error == EOPNOTSUPP || error == ENOTTY || error == EXDEV || error == EINVAL ||
           error == ENOSYS || error == EBADF;
}

AppendResult CloneToEnd(FILE* src, int64_t offset, FILE* out, int64_t blockSize)
{
    const int in = DescriptorOf(src);
    const int to = DescriptorOf(out);
    struct stat info;
    if (in < 0 || to < 0 || sys::Fstat(in, &info) != 0) {
        return in < 0 || to < 0 ? AppendResult::CloneRefused : AppendResult::Failed;
    }
    const int64_t end = info.st_size;
    const int64_t shareFrom = (offset + blockSize - 1) / blockSize * blockSize;
    if (!CopyRange(src, offset, shareFrom - offset, out) || sys::Flush(out) != 0) {
        return AppendResult::Failed;
    }
    off_t outOffset = ftello(out);
    if (outOffset < 0) {
        return AppendResult::Failed;
    }
    for (int64_t at = shareFrom; at < end;) {
        // The last step runs to the end of src, which need not be a block boundary.
        const int64_t length = end - at > kCloneStep ? kCloneStep : end - at;
        if (sys::CloneRange(in, at, to, outOffset, static_cast<uint64_t>(length)) != 0) {
            return Refusal(errno) ? AppendResult::CloneRefused : AppendResult::Failed;
        }
        at += length;
        outOffset += length;
    }
    // Whatever was added to src since it was measured is copied.
    if (fseeko(out, outOffset, SEEK_SET) != 0 || !CopyRange(src, end, kToEnd, out)) {
        return AppendResult::Failed;
    }
    return AppendResult::Done;
}

} // namespace

AppendResult AppendRange(FILE* src, int64_t offset, FILE* out, int64_t blockSize)
{
    if (blockSize > 0) {
        return CloneToEnd(src, offset, out, blockSize);
    }
    return CopyRange(src, offset, kToEnd, out) ? AppendResult::Done : AppendResult::Failed;
}

bool AppendFrom(FILE* src, int64_t offset, FILE* out)
{
    return AppendRange(src, offset, out, 0) == AppendResult::Done;
}

int64_t CloneBlockSize(FILE* src, int64_t offset, FILE* out)
{
    const int in = DescriptorOf(src);
    const int to = DescriptorOf(out);
    struct stat source;
    struct stat target;
    if (in < 0 || to < 0) {
        return 0;
    }
    if (sys::Fstat(in, &source) != 0 || sys::Fstat(to, &target) != 0) {
        return -1;
    }
    if (source.st_dev != target.st_dev || target.st_blksize <= 0) {
        return 0;
    }
    const int64_t blockSize = target.st_blksize;
    const int64_t shareFrom = (offset + blockSize - 1) / blockSize * blockSize;
    return source.st_size - shareFrom >= blockSize ? blockSize : 0;
}

int64_t AlignmentPadding(int64_t oldStart, int64_t newStart, int64_t blockSize)
{
    return ((oldStart - newStart) % blockSize + blockSize) % blockSize;
}

} // namespace karvel::fileio
