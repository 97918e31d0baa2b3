// Builders for ID3v2 tags and SYLT bodies, so tests state their bytes field
// by field instead of as long opaque literals.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace karvel::testing {

inline std::string Be32(uint32_t v)
{
    return std::string{static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF),
                       static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

inline std::string Syncsafe32(uint32_t v)
{
    return std::string{static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F),
                       static_cast<char>((v >> 7) & 0x7F), static_cast<char>(v & 0x7F)};
}

// One frame: identifier, body, and how its size is coded.
inline std::string Frame(int version, const std::string& id, const std::string& body,
                         bool syncsafeSize = false)
{
    if (version == 2) {
        const auto n = static_cast<uint32_t>(body.size());
        return id + std::string{static_cast<char>(n >> 16), static_cast<char>((n >> 8) & 0xFF),
                                static_cast<char>(n & 0xFF)} +
               body;
    }
    const auto n = static_cast<uint32_t>(body.size());
    return id + (syncsafeSize ? Syncsafe32(n) : Be32(n)) + std::string(2, '\0') + body;
}

// Unsynchronisation as writers apply it: a zero byte after every FF that is
// followed by a zero, by a byte from E0 up, or by nothing.
inline std::string Unsynchronise(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        const bool ff = static_cast<uint8_t>(bytes[i]) == 0xFF;
        const uint8_t next = i + 1 < bytes.size() ? static_cast<uint8_t>(bytes[i + 1]) : 0;
        if (ff && (next == 0 || next >= 0xE0)) {
            out += '\0';
        }
    }
    return out;
}

// A version 4 frame with format flags: 0x01 puts a data length indicator
// before the body, 0x02 unsynchronises it. The size counts what is stored.
inline std::string Frame24(const std::string& id, const std::string& body, uint8_t formatFlags)
{
    std::string stored = (formatFlags & 0x02) ? Unsynchronise(body) : body;
    if (formatFlags & 0x01) {
        stored = Syncsafe32(static_cast<uint32_t>(body.size())) + stored;
    }
    return id + Syncsafe32(static_cast<uint32_t>(stored.size())) + '\0' +
           static_cast<char>(formatFlags) + stored;
}

// A whole tag: header (tag size syncsafe, as always) and the given content
// (extended header, frames, padding).
inline std::string Tag(int version, uint8_t flags, const std::string& content)
{
    return std::string("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
           Syncsafe32(static_cast<uint32_t>(content.size())) + content;
}

// A text frame body under encoding 0.
inline std::string TextBody(const std::string& text)
{
    return std::string(1, '\0') + text;
}

// A SYLT body: encoding, "eng", format 2, type 1, descriptor, entries with
// single-byte texts and plain (or syncsafe) stamps.
inline std::string SyltBody(const std::vector<std::pair<std::string, uint32_t>>& entries,
                            bool syncsafeStamps = false, const std::string& descriptor = "",
                            uint8_t encoding = 0, const std::string& language = "eng",
                            uint8_t contentType = 1)
{
    std::string body;
    body += static_cast<char>(encoding);
    body += language;
    body += '\x02';
    body += static_cast<char>(contentType);
    body += descriptor;
    body += '\0';
    for (const auto& [text, ms] : entries) {
        body += text;
        body += '\0';
        body += syncsafeStamps ? Syncsafe32(ms) : Be32(ms);
    }
    return body;
}

// A USLT body under encoding 0: language, descriptor, text.
inline std::string UsltBodyBytes(const std::string& text, const std::string& language = "eng",
                                 const std::string& descriptor = "")
{
    return std::string(1, '\0') + language + descriptor + '\0' + text;
}

// Stand-in audio: bytes that look like nothing in a tag.
inline std::string FakeAudio(size_t n = 1000)
{
    std::string audio(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        audio[i] = static_cast<char>(0xFF - (i * 7) % 251);
    }
    return audio;
}

} // namespace karvel::testing
