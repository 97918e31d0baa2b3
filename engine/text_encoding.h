// Character-set conversions for ID3 text fields and LRC files. Everything the
// engine hands out is UTF-8; these functions are where other encodings end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace karvel::text {

// ID3v2 text encodings (ID3v2.4 structure, 4: the encoding byte).
enum Id3Encoding : uint8_t {
    kLatin1 = 0,
    kUtf16WithBom = 1,
    kUtf16BigEndian = 2,
    kUtf8 = 3,
};

bool IsAscii(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

std::string Latin1ToUtf8(std::string_view bytes);

// Bytes that are valid UTF-8 pass unchanged; anything else is read as
// ISO-8859-1, so no byte is ever lost.
std::string Utf8OrLatin1(std::string_view bytes);

// UTF-16 to UTF-8. A leading byte-order mark selects the byte order and is
// dropped; without one, bigEndian decides. Unpaired surrogates and a trailing
// odd byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// UTF-8 to UTF-16LE without byte-order mark or terminator. Bytes that are not
// valid UTF-8 are taken as ISO-8859-1 characters.
std::string Utf8ToUtf16Le(std::string_view utf8);

// Length of a text field's terminator in the given encoding: 2 for the UTF-16
// encodings, else 1. Unknown encoding bytes are treated as ISO-8859-1.
size_t TerminatorLength(uint8_t encoding);

// Index of the terminator of the string that starts at bytes[0], searching
// only inside the n bytes; n when there is none. UTF-16 strings end with two
// zero bytes on a two-byte boundary of the string.
size_t FindTerminator(const uint8_t* bytes, size_t n, uint8_t encoding);

// Decodes the raw bytes of one ID3 string (no terminator) to UTF-8.
// ISO-8859-1 text that is valid UTF-8 is taken as UTF-8 (older writers put
// UTF-8 under encoding 0); invalid UTF-8 under encoding 3 is read as ISO-8859-1.
std::string DecodeId3String(std::string_view raw, uint8_t encoding);

} // namespace karvel::text
