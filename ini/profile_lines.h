// Line scanning shared by the reading and the writing side of the profile
// functions. Internal: not part of the library's interface.
#pragma once

#include <cstddef>
#include <cstdio>

namespace profile_detail {

// Lines are read in pieces of at most kLineSize - 1 bytes (newline included);
// the rest of a longer line comes as a piece of its own and is treated as a
// line of its own.
constexpr size_t kLineSize = 512;

struct LinePiece {
    char text[kLineSize]; // zero-terminated; cut short if the line holds a zero byte
    bool endsLine;        // the piece holds the newline that ends its line
};

// Reads the next piece. False at the end of the file or on a read error.
bool ReadPiece(FILE* fp, LinePiece& piece);

// Control characters and the space. Bytes from 0x80 up are not white space,
// so UTF-8 text keeps its leading and trailing characters.
inline bool IsWhite(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

inline const char* SkipWhite(const char* s)
{
    while (*s != '\0' && IsWhite(*s)) {
        ++s;
    }
    return s;
}

inline bool IsComment(const char* line)
{
    return *line == ';' || *line == '#';
}

// line: a line from its first non-white character. True for a header "[...]"
// whose name, taken unchanged between "[" and the first "]", is the section.
bool IsHeaderOf(const char* line, const char* section);

// line: a line from its first non-white character, neither a section header
// nor a comment. Returns the separator (the first "=", or the first ":" when
// there is no "=") when the key name before it is the key, else null.
const char* FindKeyMatch(const char* line, const char* key);

// Scans from the current position of fp for the key in the section. On a hit,
// copies the value (cut at comments, trimmed, unquoted) into dest, at most
// capacity - 1 bytes and terminated, and returns true.
bool FindKey(FILE* fp, const char* section, const char* key, char* dest, size_t capacity);

// Copies src into dest, at most capacity - 1 bytes, terminated.
void CopyCut(char* dest, const char* src, size_t capacity);

} // namespace profile_detail
