// stdio streams over descriptors whose reads, writes and seeks go through
// the checked system calls, and which remember the first error any of them
// met: the format code that reads or writes through a stream does not have
// to check every call for a failure to be noticed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace karvel::fileio {

// No bound on how much of a file is read.
constexpr int64_t kNoSizeLimit = -1;

class Stream {
public:
    Stream() = default;
    ~Stream();
    Stream(Stream&& other) noexcept;
    Stream& operator=(Stream&& other) noexcept;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // A stream over fd, which it then owns. Reads past limit bytes from the
    // start of the file fail with EFBIG (kNoSizeLimit: no limit). Null
    // get() when the stream cannot be made (fd is closed then).
    static Stream Over(int fd, const char* mode, int64_t limit = kNoSizeLimit);

    FILE* get() const { return fp_; }
    int fd() const;
    explicit operator bool() const { return fp_ != nullptr; }

    // errno of the first failed read, write or seek, or 0.
    int Error() const;

    // Writes out the buffer and closes the stream and its descriptor.
    // Returns 0, or the errno of the first failure met on the way.
    int Close();

    // The descriptor behind the stream and the record of its first error.
    struct Cookie {
        int fd = -1;
        int64_t limit = kNoSizeLimit;
        int64_t position = 0;
        int error = 0;
        void Note(int e)
        {
            if (error == 0) {
                error = e;
            }
        }
    };

private:
    FILE* fp_ = nullptr;
    std::unique_ptr<Cookie> cookie_;
};

// The descriptor under a stream made by Stream::Over, or fileno() of any
// other stream.
int DescriptorOf(FILE* fp);

// Opening a file to read it: links are followed, but anything other than a
// regular file (a folder, a FIFO, a device) is refused without waiting on it.
struct OpenedFile {
    Stream stream;
    int error = 0;           // errno when the file cannot be opened
    bool notRegular = false; // it exists but is not a regular file
    bool tooLarge = false;   // larger than the limit asked for
    int64_t size = 0;
};
OpenedFile OpenForReading(const std::string& path, int64_t limit = kNoSizeLimit);

} // namespace karvel::fileio
