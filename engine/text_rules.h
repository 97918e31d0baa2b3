// Small text rules shared across the engine, each written once: which bytes
// are blanks or white space, trimming, and the "mm:ss.dd" time text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace karvel {

// The blanks of LRC text and time tags: the bytes 1 to 32 (control
// characters and the space). Bytes from 0x80 up never are, so UTF-8 text
// keeps its characters.
inline bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 32;
}

// White space as the C locale has it: space, tab, LF, VT, FF and CR.
inline bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The text without white space at its end, or at both ends.
std::string_view TrimEnd(std::string_view s);
std::string_view Trim(std::string_view s);

// "mm:ss.dd" of a time in centiseconds; minutes take more digits when needed
// (600000 gives "100:00.00").
std::string FormatCentiseconds(int64_t centiseconds);

// The same of a time in milliseconds, rounded to hundredths (halves up).
std::string FormatMilliseconds(int64_t ms);

} // namespace karvel
