#include "profile.h"
#include "atomic_replace.h"
#include "file_stream.h"
#include "live_assert.h"
#include "profile_lines.h"

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace profile_detail;

namespace {

// Written lines stay within the line pieces a later read takes whole.
constexpr size_t kMaxSectionChars = 507; // "[" name "]" newline
constexpr size_t kMaxKeyChars = 508;
constexpr size_t kMaxKeyLineChars = 509; // key "=" value, before the newline

// A value is quoted when a read would otherwise cut it at a comment sign,
// take a quote as quoting, or lose its trailing space.
bool NeedsQuotes(const char* value)
{
    const size_t n = std::strlen(value);
    return std::strpbrk(value, "\";#") != nullptr || (n > 0 && value[n - 1] == ' ');
}

// The value as written after the "=": quoted when needed, with a backslash
// before every quote, in at most room characters. A cut quoted value keeps
// its closing quote and never ends in a backslash without its quote.
std::string ValueText(const char* value, size_t room)
{
    if (!NeedsQuotes(value) || room < 3) {
        return std::string(value, std::min(std::strlen(value), room));
    }
    std::string text = "\"";
    room -= 2;
    for (const char* p = value; *p != '\0'; ++p) {
        const size_t need = *p == '"' ? 2 : 1;
        if (need > room) {
            break;
        }
        if (*p == '"') {
            text += '\\';
        }
        text += *p;
        room -= need;
    }
    text += '"';
    return text;
}

std::string HeaderLine(const char* section)
{
    return "[" + std::string(section, std::min(std::strlen(section), kMaxSectionChars)) + "]\n";
}

std::string KeyLine(const char* key, const char* value)
{
    std::string line(key, std::min(std::strlen(key), kMaxKeyChars));
    line += '=';
    line += ValueText(value, kMaxKeyLineChars - line.size());
    line += '\n';
    return line;
}

// A file being written; remembers whether any write failed.
class Output {
public:
    explicit Output(FILE* fp) : fp_(fp) {}
    bool Ok() const { return ok_; }

    void Put(const std::string& text)
    {
        if (text.empty()) {
            return;
        }
        if (std::fputs(text.c_str(), fp_) == EOF) {
            ok_ = false;
        }
        wroteAny_ = true;
    }
    bool WroteAny() const { return wroteAny_; }

private:
    FILE* fp_;
    bool ok_ = true;
    bool wroteAny_ = false;
};

// The old file, piece by piece.
class Input {
public:
    explicit Input(FILE* fp) : fp_(fp) {}

    bool Next()
    {
        if (!ReadPiece(fp_, piece_)) {
            return false;
        }
        continuation_ = lineOpen_;
        lineOpen_ = !piece_.endsLine;
        return true;
    }
    const LinePiece& Piece() const { return piece_; }
    // The piece from its first non-white character.
    const char* Line() const { return SkipWhite(piece_.text); }
    // The piece continues a line longer than one piece.
    bool Continuation() const { return continuation_; }

private:
    FILE* fp_;
    LinePiece piece_;
    bool lineOpen_ = false;
    bool continuation_ = false;
};

// Writes text from the piece, ending the line where the piece ended one (a
// zero byte in the line hides its newline from the string functions).
void WriteFrom(Output& out, const LinePiece& piece, const char* text)
{
    const size_t n = std::strlen(text);
    out.Put(text);
    if (piece.endsLine && (n == 0 || text[n - 1] != '\n')) {
        out.Put("\n");
    }
}

// Copies the current line of the old file in normal form: without leading
// white space, dropped when nothing is left, and with a blank line before a
// section header unless it comes first. The continuation of a long line is
// copied unchanged, so that the line stays whole.
void Keep(Output& out, const Input& in)
{
    if (in.Continuation()) {
        WriteFrom(out, in.Piece(), in.Piece().text);
        return;
    }
    const char* line = in.Line();
    if (*line == '\0') {
        return;
    }
    if (*line == '[' && out.WroteAny()) {
        out.Put("\n");
    }
    WriteFrom(out, in.Piece(), line);
}

// Copies the old file to out with the key of the section set to the value.
void Rewrite(Input& in, Output& out, const char* section, const char* key, const char* value)
{
    // Up to and including the section's header.
    if (*section != '\0') {
        for (;;) {
            if (!in.Next()) {
                // A new section at the end. The newline makes a blank line
                // after a last line that ended, or ends one that did not.
                if (out.WroteAny()) {
                    out.Put("\n");
                }
                out.Put(HeaderLine(section));
                out.Put(KeyLine(key, value));
                return;
            }
            const bool found = IsHeaderOf(in.Line(), section);
            Keep(out, in);
            if (found) {
                break;
            }
        }
    }

    // Inside the section: replace the key, or add it at the section's end.
    for (;;) {
        if (!in.Next()) {
            // A new key at the end of the file, after a blank line as above.
            if (out.WroteAny()) {
                out.Put("\n");
            }
            out.Put(KeyLine(key, value));
            return;
        }
        const char* line = in.Line();
        if (*line == '[') {
            // A new key at the end of its section, a blank line, then the
            // next header. This key line is written whole, without the limit.
            out.Put(std::string(key) + "=" + ValueText(value, SIZE_MAX) + "\n\n");
            WriteFrom(out, in.Piece(), in.Continuation() ? in.Piece().text : line);
            break;
        }
        if (!IsComment(line) && FindKeyMatch(line, key) != nullptr) {
            out.Put(KeyLine(key, value));
            break;
        }
        Keep(out, in);
    }

    // The rest of the file.
    while (in.Next()) {
        Keep(out, in);
    }
}

// The temporary file of a rewrite: the file's name with its last character
// replaced by "~".
std::string TemporaryNameOf(const std::string& fileName)
{
    std::string name = fileName;
    name.back() = '~';
    return name;
}

// Writes the new file through a temporary copy beside it: from old (the
// current file, read from its top) or, when there is none, the section
// header and the key line alone.
int WriteThroughCopy(const karvel::fileio::Stream* old, const char* section,
                     const char* key, const char* value, const char* fileName)
{
    karvel::fileio::AtomicReplace replace;
    if (!replace.Begin(fileName, TemporaryNameOf)) {
        return 0;
    }
    Output out(replace.Out());
    if (old != nullptr) {
        Input in(old->get());
        Rewrite(in, out, section, key, value);
        if (old->Error() != 0 || std::ferror(old->get())) {
            return 0; // a copy of part of the old file must not replace it
        }
    } else {
        if (*section != '\0') {
            out.Put(HeaderLine(section));
        }
        out.Put(KeyLine(key, value));
    }
    return out.Ok() && replace.Commit() ? 1 : 0;
}

} // namespace

int profile_PutString(const char* section, const char* key, const char* value,
                      const char* fileName)
{
    KARVEL_LIVE_ASSERT(fileName != nullptr, "Filename!=NULL");
    section = section != nullptr ? section : "";
    key = key != nullptr ? key : "";
    value = value != nullptr ? value : "";

    karvel::fileio::OpenedFile opened =
        karvel::fileio::OpenForReading(fileName, kMaxSettingsFileBytes);
    if (!opened.stream) {
        // Only a file that is not there is written anew: one that exists but
        // cannot be read, or is no regular file, is left as it is.
        const bool missing = opened.error == ENOENT && !opened.notRegular;
        return missing ? WriteThroughCopy(nullptr, section, key, value, fileName) : 0;
    }
    FILE* fp = opened.stream.get();
    char current[kLineSize];
    const bool same =
        FindKey(fp, section, key, current, sizeof current) && std::strcmp(current, value) == 0;
    if (opened.stream.Error() != 0) {
        return 0;
    }
    if (same) {
        return 1;
    }
    std::rewind(fp);
    return WriteThroughCopy(&opened.stream, section, key, value, fileName);
}

int profile_PutLong(const char* section, const char* key, long value, const char* fileName)
{
    // Digits least significant first, from the absolute value of each
    // remainder, so that the most negative long converts as well.
    char text[24];
    size_t n = 0;
    long rest = value;
    do {
        text[n++] = static_cast<char>('0' + std::labs(rest % 10));
        rest /= 10;
    } while (rest != 0);
    if (value < 0) {
        text[n++] = '-';
    }
    std::reverse(text, text + n);
    text[n] = '\0';
    return profile_PutString(section, key, text, fileName);
}
