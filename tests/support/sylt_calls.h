// One-call wrappers around sylt_ToLrc and sylt_FromLrc for tests that feed
// them bytes and compare bytes, plus UTF-16 byte helpers for building frames.
#pragma once

#include "sylt.h"
#include "textbuffer.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace karvel::testing {

// UTF-16LE bytes of a UTF-16 literal, no byte-order mark or terminator.
inline std::string Utf16Le(std::u16string_view text)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The same text big-endian.
inline std::string Utf16Be(std::u16string_view text)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

inline char* CopyToHeap(const std::string& bytes)
{
    char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
    std::memcpy(copy, bytes.data(), bytes.size());
    copy[bytes.size()] = '\0';
    return copy;
}

struct LrcResult {
    int result = -1;
    std::optional<std::string> lrc; // the record's lrc after the call
    bool bufferLeftEmpty = false;   // txtbuf_Get() was null afterwards
};

// Runs sylt_ToLrc over a SYLT body. previousLrc, when given, is placed in the
// record first, to see whether the call keeps, replaces or releases it.
inline LrcResult SyltToLrc(const std::string& body, uint8_t flags, int mode,
                           const char* previousLrc = nullptr)
{
    ID3TAG id3{};
    id3.flags = flags;
    id3.sylt = reinterpret_cast<uint8_t*>(CopyToHeap(body));
    id3.syltsize = static_cast<int32_t>(body.size());
    if (previousLrc != nullptr) {
        id3.lrc = CopyToHeap(previousLrc);
    }
    LrcResult out;
    out.result = sylt_ToLrc(&id3, mode);
    out.bufferLeftEmpty = txtbuf_Get() == nullptr;
    if (id3.lrc != nullptr) {
        out.lrc = id3.lrc;
    }
    sylt_FreeTag(&id3);
    txtbuf_Free(); // a faulty call must not spill into the next test
    return out;
}

struct SyltResult {
    int result = -1;
    std::optional<std::string> body; // sylt/syltsize after the call
};

inline SyltResult LrcToSylt(const std::string& lrc, uint8_t flags)
{
    ID3TAG id3{};
    id3.flags = flags;
    id3.lrc = CopyToHeap(lrc);
    SyltResult out;
    out.result = sylt_FromLrc(&id3);
    if (id3.sylt != nullptr) {
        out.body = std::string(reinterpret_cast<const char*>(id3.sylt),
                               static_cast<size_t>(id3.syltsize));
    }
    sylt_FreeTag(&id3);
    return out;
}

} // namespace karvel::testing
