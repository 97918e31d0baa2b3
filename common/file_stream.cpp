/*
 * Stream::Over wraps a descriptor in a fopencookie stream whose four callbacks send reads, writes
 * and seeks through the sys:: calls and record the first errno in the Cookie with Note. The Cookie
 * also tracks the position, which lets reads stop at the size limit. Each stream is entered in a
 * registry under its FILE*, which is how DescriptorOf finds its descriptor. Stream::Close removes
 * that entry, flushes, closes the FILE and then the descriptor, and returns the first error met.
 * OpenForReading opens without waiting, refuses non-regular and oversized files, then builds a
 * read stream.
 */
#include "file_stream.h"

#include "system_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace karvel::fileio {

namespace {

// Streams made here, so that DescriptorOf can find the descriptor that
// fileno() does not know.
std::mutex gRegistryLock;
// A function-local static built on first use; every access below holds gRegistryLock.
std::map<FILE*, int>& Registry()
{
    static std::map<FILE*, int> registry;
    return registry;
}

using Cookie = Stream::Cookie;

ssize_t CookieRead(void* c, char* buffer, size_t n)
{
    auto* cookie = static_cast<Cookie*>(c);
    // Example: with limit 100 and position 100, a probe returning 0 bytes is a clean end of file,
    // while one more byte records EFBIG and fails the read.
    if (cookie->limit >= 0 && cookie->position >= cookie->limit) {
        // One byte more than allowed tells a file at the limit from a larger one.
        char probe;
        const ssize_t more = sys::Read(cookie->fd, &probe, 1);
        if (more == 0) {
            return 0;
        }
        cookie->Note(more < 0 ? errno : EFBIG);
        errno = cookie->error;
        return -1;
    }
    // Example: limit 100, position 90, a 4096-byte request is cut to 10, so no read passes the
    // limit.
    if (cookie->limit >= 0 && static_cast<int64_t>(n) > cookie->limit - cookie->position) {
        n = static_cast<size_t>(cookie->limit - cookie->position);
    }
    const ssize_t got = sys::Read(cookie->fd, buffer, n);
    if (got < 0) {
        cookie->Note(errno);
        return -1;
    }
    cookie->position += got;
    return got;
}

ssize_t CookieWrite(void* c, const char* data, size_t n)
{
    auto* cookie = static_cast<Cookie*>(c);
    size_t done = 0;
    // Loops over short writes; a write that takes nothing is recorded as EIO.
    while (done < n) {
        const ssize_t put = sys::Write(cookie->fd, data + done, n - done);
        if (put <= 0) {
            cookie->Note(put < 0 ? errno : EIO);
            errno = cookie->error;
            // stdio takes a short count as an error and keeps nothing of it.
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<size_t>(put);
        cookie->position += put;
    }
    return static_cast<ssize_t>(n);
}

int CookieSeek(void* c, off64_t* offset, int whence)
{
    auto* cookie = static_cast<Cookie*>(c);
    const off_t result = sys::Seek(cookie->fd, *offset, whence);
    if (result < 0) {
        cookie->Note(errno);
        return -1;
    }
    // Position follows the descriptor's real offset after any whence, so the limit check in
    // CookieRead stays right after seeks.
    cookie->position = result;
    *offset = result;
    return 0;
}

int CookieClose(void*)
{
    return 0; // the Stream closes the descriptor itself, checking the result
}

} // namespace

Stream Stream::Over(int fd, const char* mode, int64_t limit)
{
    Stream stream;
    stream.cookie_ = std::make_unique<Cookie>();
    stream.cookie_->fd = fd;
    stream.cookie_->limit = limit;
    const cookie_io_functions_t functions = {CookieRead, CookieWrite, CookieSeek, CookieClose};
    stream.fp_ = ::fopencookie(stream.cookie_.get(), mode, functions);
    if (stream.fp_ == nullptr) {
        ::close(fd);
        stream.cookie_.reset();
        return stream;
    }
    std::lock_guard<std::mutex> lock(gRegistryLock);
    Registry()[stream.fp_] = fd;
    return stream;
}

Stream::~Stream()
{
    Close();
}

// The moved-from stream keeps no FILE*, so its destructor's Close returns 0 at once; the registry
// entry stays valid because the same FILE* moves.
Stream::Stream(Stream&& other) noexcept : fp_(other.fp_), cookie_(std::move(other.cookie_))
{
    other.fp_ = nullptr;
}

Stream& Stream::operator=(Stream&& other) noexcept
{
    if (this != &other) {
        // The current stream is closed first, so its descriptor and registry entry are not leaked.
        Close();
        fp_ = other.fp_;
        cookie_ = std::move(other.cookie_);
        other.fp_ = nullptr;
    }
    return *this;
}

int Stream::fd() const
{
    return cookie_ ? cookie_->fd : -1;
}

int Stream::Error() const
{
    return cookie_ ? cookie_->error : 0;
}

int Stream::Close()
{
    if (fp_ == nullptr) {
        return 0;
    }
    {
        // The entry goes before fclose, so DescriptorOf in another thread cannot find a FILE* that
        // is about to be freed.
        std::lock_guard<std::mutex> lock(gRegistryLock);
        Registry().erase(fp_);
    }
    // An error a callback recorded earlier wins: a write that failed with ENOSPC makes Close
    // return ENOSPC.
    int error = cookie_->error;
    if (sys::Flush(fp_) != 0 && error == 0) {
        error = cookie_->error != 0 ? cookie_->error : (errno != 0 ? errno : EIO);
    }
    std::fclose(fp_); // after the flush above, nothing is left to write
    fp_ = nullptr;
    // The descriptor is closed only here, since CookieClose leaves it open.
    if (sys::Close(cookie_->fd) != 0 && error == 0) {
        error = errno;
    }
    cookie_.reset();
    return error;
}

int DescriptorOf(FILE* fp)
{
    {
        std::lock_guard<std::mutex> lock(gRegistryLock);
        const auto found = Registry().find(fp);
        if (found != Registry().end()) {
            return found->second;
        }
    }
    return ::fileno(fp);
}

OpenedFile OpenForReading(const std::string& path, int64_t limit)
{
    OpenedFile opened;
    // Non-blocking, so that opening a FIFO does not wait for a writer; a
    // regular file reads the same either way.
    const int fd = sys::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    struct stat info;
    if (sys::Fstat(fd, &info) != 0) {
        opened.error = errno;
        ::close(fd);
        return opened;
    }
    // A folder gives EISDIR; a FIFO, device or socket gives EINVAL.
    if (!S_ISREG(info.st_mode)) {
        opened.notRegular = true;
        opened.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return opened;
    }
    // Reads of the file block as usual from here on.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        opened.error = errno;
        ::close(fd);
        return opened;
    }
    opened.size = info.st_size;
    // The size is recorded before this check, so a refused file still reports it. A file that
    // grows after this check is stopped by CookieRead instead.
    if (limit >= 0 && info.st_size > limit) {
        opened.tooLarge = true;
        opened.error = EFBIG;
        ::close(fd);
        return opened;
    }
    opened.stream = Stream::Over(fd, "rb", limit);
    if (!opened.stream) {
        // Over has already closed fd here.
        opened.error = errno != 0 ? errno : ENOMEM;
    }
    return opened;
}

} // namespace karvel::fileio
