#include "profile_lines.h"

#include <algorithm>
#include <cstring>

namespace profile_detail {

namespace {

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when the n bytes at text equal name (zero-terminated) ignoring ASCII case.
bool NameEquals(const char* text, size_t n, const char* name)
{
    if (std::strlen(name) != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (LowerAscii(text[i]) != LowerAscii(name[i])) {
            return false;
        }
    }
    return true;
}

// The end of a raw value: the first ";" or "#" outside double quotes, or the
// end of the text. A doubled quote and a backslash-escaped quote are passed
// over as pairs and do not switch between inside and outside.
const char* ValueCut(const char* value)
{
    bool quoted = false;
    const char* p = value;
    while (*p != '\0') {
        if ((*p == '"' && p[1] == '"') || (*p == '\\' && p[1] == '"')) {
            p += 2;
            continue;
        }
        if (*p == '"') {
            quoted = !quoted;
        } else if (!quoted && (*p == ';' || *p == '#')) {
            break;
        }
        ++p;
    }
    return p;
}

// Copies [begin, end) into dest, turning \" and "" into ".
void CopyUnescaped(char* dest, const char* begin, const char* end, size_t capacity)
{
    size_t n = 0;
    for (const char* p = begin; p < end && n + 1 < capacity; ++p) {
        if ((*p == '\\' || *p == '"') && p + 1 < end && p[1] == '"') {
            ++p;
        }
        dest[n++] = *p;
    }
    dest[n] = '\0';
}

// Copies the value that starts after the separator: cut at a comment,
// trimmed of white space, and unquoted when it begins and ends with a quote.
void CopyValue(const char* afterSeparator, char* dest, size_t capacity)
{
    const char* begin = SkipWhite(afterSeparator);
    const char* end = ValueCut(begin);
    while (end > begin && IsWhite(end[-1])) {
        --end;
    }
    if (end > begin && *begin == '"' && end[-1] == '"') {
        // A lone quote reads as empty text.
        const char* inner = begin + 1;
        CopyUnescaped(dest, inner, end - 1 > inner ? end - 1 : inner, capacity);
        return;
    }
    const size_t n = std::min(static_cast<size_t>(end - begin), capacity - 1);
    std::memcpy(dest, begin, n);
    dest[n] = '\0';
}

} // namespace

bool ReadPiece(FILE* fp, LinePiece& piece)
{
    // fgets ends what it stored with a zero byte. Filling the buffer first
    // with non-zero bytes makes that terminator the last zero in the buffer,
    // even when the line itself holds zero bytes.
    std::memset(piece.text, '\n', sizeof piece.text);
    if (std::fgets(piece.text, sizeof piece.text, fp) == nullptr) {
        return false;
    }
    size_t end = sizeof piece.text - 1;
    while (piece.text[end] != '\0') {
        --end;
    }
    piece.endsLine = end > 0 && piece.text[end - 1] == '\n';
    return true;
}

bool IsHeaderOf(const char* line, const char* section)
{
    if (*line != '[') {
        return false;
    }
    const char* close = std::strchr(line + 1, ']');
    return close != nullptr && NameEquals(line + 1, static_cast<size_t>(close - line - 1), section);
}

const char* FindKeyMatch(const char* line, const char* key)
{
    const char* separator = std::strchr(line, '=');
    if (separator == nullptr) {
        separator = std::strchr(line, ':');
    }
    if (separator == nullptr) {
        return nullptr;
    }
    const char* end = separator;
    while (end > line && IsWhite(end[-1])) {
        --end;
    }
    return NameEquals(line, static_cast<size_t>(end - line), key) ? separator : nullptr;
}

bool FindKey(FILE* fp, const char* section, const char* key, char* dest, size_t capacity)
{
    LinePiece piece;
    if (*section != '\0') {
        do {
            if (!ReadPiece(fp, piece)) {
                return false;
            }
        } while (!IsHeaderOf(SkipWhite(piece.text), section));
    }
    while (ReadPiece(fp, piece)) {
        const char* line = SkipWhite(piece.text);
        if (*line == '[') {
            return false; // the section has ended
        }
        if (IsComment(line)) {
            continue;
        }
        if (const char* separator = FindKeyMatch(line, key)) {
            CopyValue(separator + 1, dest, capacity);
            return true;
        }
    }
    return false;
}

void CopyCut(char* dest, const char* src, size_t capacity)
{
    const size_t n = std::min(std::strlen(src), capacity - 1);
    std::memcpy(dest, src, n);
    dest[n] = '\0';
}

} // namespace profile_detail
