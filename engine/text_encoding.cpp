/*
 * Converts between the character sets of ID3 text fields and UTF-8. DecodeUtf8At validates one
 * UTF-8 sequence at a time and is shared by IsValidUtf8 and Utf8ToUtf16Le, while AppendUtf8
 * encodes one code point for Latin1ToUtf8 and Utf16ToUtf8. DecodeId3String picks a conversion by
 * the ID3 encoding byte, and TerminatorLength and FindTerminator find where a string ends inside a
 * frame body before its bytes are decoded.
 */
#include "text_encoding.h"

namespace karvel::text {

namespace {

// Encodes one code point in one to four bytes chosen by its range: U+00E9 gives 0xC3 0xA9. Callers
// here pass only values up to 0x10FFFF that are not surrogates.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// U+FFFD, the replacement character written in place of broken UTF-16.
constexpr uint32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at s[i]. Returns its length, or 0 when the bytes
// there are not a well-formed sequence (overlong forms and surrogates included).
size_t DecodeUtf8At(std::string_view s, size_t i, uint32_t* cp)
{
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
        *cp = b0;
        return 1;
    }
    size_t len;
    uint32_t min;
    uint32_t value;
    // The lead byte gives the sequence length, the smallest value that length may encode and its
    // own payload bits; a continuation byte or a byte from 0xF8 up as lead fails.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, min = 0x80, value = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, min = 0x800, value = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, min = 0x10000, value = b0 & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input fails.
    if (i + len > s.size()) {
        return 0;
    }
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        // Each following byte must have the form 10xxxxxx.
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (b & 0x3F);
    }
    // Overlong forms (C0 80 decodes to 0, below 0x80), values beyond U+10FFFF and surrogates are
    // all refused.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *cp = value;
    return len;
}

} // namespace

bool IsAscii(std::string_view bytes)
{
    for (char c : bytes) {
        if (static_cast<uint8_t>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool IsValidUtf8(std::string_view bytes)
{
    // Empty input counts as valid.
    for (size_t i = 0; i < bytes.size();) {
        uint32_t cp;
        const size_t len = DecodeUtf8At(bytes, i, &cp);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view bytes)
{
    std::string out;
    // The extra quarter allows for bytes from 0x80 up, each of which takes two bytes in UTF-8.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        // Each byte is its own code point, so 0xE9 becomes 0xC3 0xA9.
        AppendUtf8(out, static_cast<uint8_t>(c));
    }
    return out;
}

std::string Utf8OrLatin1(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    size_t i = 0;
    // A byte-order mark overrides the bigEndian argument and is skipped.
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<uint8_t>(bytes[0]);
        const auto b1 = static_cast<uint8_t>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) {
            bigEndian = false, i = 2;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            bigEndian = true, i = 2;
        }
    }
    // Callers call this only when k + 1 is inside the input.
    auto unitAt = [&](size_t k) -> uint32_t {
        const auto a = static_cast<uint8_t>(bytes[k]);
        const auto b = static_cast<uint8_t>(bytes[k + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };

    std::string out;
    out.reserve(bytes.size());
    // The loop runs while a whole two-byte unit remains.
    while (i + 1 < bytes.size()) {
        uint32_t unit = unitAt(i);
        i += 2;
        // A high surrogate followed by a low one combine: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = U+1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < bytes.size()) {
            const uint32_t low = unitAt(i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        // A lone surrogate becomes U+FFFD; after an unpaired high surrogate the next unit is
        // decoded normally on the next pass.
        AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit);
    }
    // An odd final byte cannot form a unit and becomes U+FFFD.
    if (i < bytes.size()) {
        AppendUtf8(out, kReplacement);
    }
    return out;
}

std::string Utf8ToUtf16Le(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() * 2);
    // The low byte goes first: little-endian.
    auto unit = [&out](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp;
        size_t len = DecodeUtf8At(utf8, i, &cp);
        // A byte that starts no valid sequence is taken as an ISO-8859-1 character and only that
        // one byte is consumed, so decoding resumes at the next byte.
        if (len == 0) {
            cp = static_cast<uint8_t>(utf8[i]);
            len = 1;
        }
        i += len;
        // Code points above U+FFFF are split into a surrogate pair: U+1F600 gives D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

size_t TerminatorLength(uint8_t encoding)
{
    return (encoding == kUtf16WithBom || encoding == kUtf16BigEndian) ? 2 : 1;
}

size_t FindTerminator(const uint8_t* bytes, size_t n, uint8_t encoding)
{
    if (TerminatorLength(encoding) == 1) {
        for (size_t i = 0; i < n; ++i) {
            if (bytes[i] == 0) {
                return i;
            }
        }
        return n;
    }
    // Stepping by two from the start only counts zero pairs on a unit boundary; a lone final byte
    // is ignored.
    for (size_t i = 0; i + 1 < n; i += 2) {
        if (bytes[i] == 0 && bytes[i + 1] == 0) {
            return i;
        }
    }
    return n;
}

std::string DecodeId3String(std::string_view raw, uint8_t encoding)
{
    switch (encoding) {
    case kUtf16WithBom:
        // A UTF-16 string without a byte-order mark is most often little-endian
        // in the wild; the mark, when present, decides.
        return Utf16ToUtf8(raw, false);
    case kUtf16BigEndian:
        return Utf16ToUtf8(raw, true);
    default:
        // ISO-8859-1, UTF-8 and unknown encoding bytes all take the UTF-8-or-Latin-1 path.
        return Utf8OrLatin1(raw);
    }
}

} // namespace karvel::text
