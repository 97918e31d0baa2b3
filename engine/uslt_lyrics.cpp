/*
 * Parses and builds USLT frame bodies and decides whether their text is LRC. ReadUsltFrames and
 * UsltFramesOf walk a tag's frames and decode each USLT body with ParseUsltBody. UsltBody encodes
 * one back, as Latin-1 when everything is ASCII and as UTF-16 with a byte-order mark otherwise.
 * IsLrcShaped decides which texts count as timed lyrics, and the last two functions convert
 * between LRC text and rows or the entry layout.
 */
#include "uslt_lyrics.h"

#include "frame_walk.h"
#include "lrc_exchange.h"
#include "sylt.h"
#include "sylt_encode.h"
#include "text_encoding.h"
#include "text_rules.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace karvel {

namespace {

// "[ar:Artist]", "[offset:+100]": a tag that names something, not a time.
bool IsIdTagLine(std::string_view line)
{
    // Four bytes is the shortest ID tag, "[a:]": a bracket, one letter, the colon and the closing
    // bracket.
    if (line.size() < 4 || line[0] != '[' || line.back() != ']') {
        return false;
    }
    size_t i = 1;
    while (i < line.size() && ((line[i] >= 'a' && line[i] <= 'z') || (line[i] >= 'A' && line[i] <= 'Z'))) {
        ++i;
    }
    // i > 1 requires at least one letter, so "[00:12.00]" stops at i 1 and a time tag never counts
    // as an ID tag.
    return i > 1 && i < line.size() && line[i] == ':';
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

bool ParseUsltBody(std::string_view body, UsltFrame* frame)
{
    // The first four bytes are the encoding byte and the three-byte language code.
    if (body.size() < 4) {
        return false;
    }
    const auto encoding = static_cast<uint8_t>(body[0]);
    const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
    const size_t descriptorLength = text::FindTerminator(bytes + 4, body.size() - 4, encoding);
    frame->language = text::Utf8OrLatin1(body.substr(1, 3));
    frame->descriptor = text::DecodeId3String(body.substr(4, descriptorLength), encoding);
    // min keeps textStart inside the body when the descriptor runs to its end, leaving the text
    // empty rather than reading past it.
    const size_t textStart =
        std::min(body.size(), 4 + descriptorLength + text::TerminatorLength(encoding));
    const std::string_view rest = body.substr(textStart);
    const size_t textLength =
        text::FindTerminator(bytes + textStart, rest.size(), encoding); // a terminator is optional
    frame->text = text::DecodeId3String(rest.substr(0, textLength), encoding);
    return true;
}

std::vector<UsltFrame> ReadUsltFrames(FILE* fp)
{
    std::vector<UsltFrame> frames;
    id3::TagHeader header;
    // A missing or unusable header gives an empty list, as does a tag that fails to load.
    if (id3::ReadTagHeader(fp, &header) != id3::HeaderRead::Found || !header.Usable()) {
        return frames;
    }
    id3::TagImage tag;
    return id3::LoadTag(fp, &tag) ? UsltFramesOf(tag) : frames;
}

std::vector<UsltFrame> UsltFramesOf(const id3::TagImage& tag)
{
    std::vector<UsltFrame> frames;
    for (const id3::FrameSpot& spot : tag.frames) {
        UsltFrame frame;
        // Both the four-letter USLT id and the three-letter ULT id are taken, and bodies too short
        // to parse are skipped.
        if (spot.Is("USLT", "ULT") && ParseUsltBody(id3::FrameContent(tag, spot), &frame)) {
            frames.push_back(std::move(frame));
        }
    }
    return frames;
}

std::string UsltBody(const UsltFrame& frame)
{
    // One encoding covers descriptor and text together: if either has a non-ASCII byte, both go
    // out as UTF-16LE, each with its own byte-order mark.
    const bool ascii = text::IsAscii(frame.descriptor) && text::IsAscii(frame.text);
    const auto encoded = [&](const std::string& utf8) {
        return ascii ? utf8 : std::string("\xFF\xFE", 2) + text::Utf8ToUtf16Le(utf8);
    };
    std::string language = frame.language;
    // The language is padded with spaces or cut to exactly three bytes, so "en" becomes "en ".
    language.resize(3, ' ');
    std::string body;
    body += static_cast<char>(ascii ? text::kLatin1 : text::kUtf16WithBom);
    body += language;
    body += encoded(frame.descriptor);
    // The descriptor terminator is one zero byte for Latin-1 and two for UTF-16; the text gets
    // none.
    body += ascii ? std::string(1, '\0') : std::string(2, '\0');
    body += encoded(frame.text);
    return body;
}

bool IsLrcShaped(std::string_view text)
{
    bool timed = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = TrimBlanks(text.substr(0, end));
        // npos means a last line with no trailing line feed, so the whole remainder is consumed.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty()) {
            continue;
        }
        // Only the first 32 bytes are passed, copied so that sylt_ParseStamp gets a terminated
        // string.
        const std::string candidate(line.substr(0, 32)); // a time tag is short
        // Any non-blank line that is neither stamped nor an ID tag makes the text hand-written;
        // "[ar:X]" alone still returns false, since no line had a time.
        if (line[0] == '[' && sylt_ParseStamp(candidate.c_str(), nullptr)) {
            timed = true;
        } else if (!IsIdTagLine(line)) {
            return false;
        }
    }
    return timed;
}

const UsltFrame* FirstLrcUslt(const std::vector<UsltFrame>& frames)
{
    for (const UsltFrame& frame : frames) {
        if (IsLrcShaped(frame.text)) {
            return &frame;
        }
    }
    return nullptr;
}

std::vector<LyricRow> RowsFromLrcText(const std::string& text)
{
    std::vector<LyricRow> rows;
    if (text.empty()) {
        return rows;
    }
    // fmemopen lets ReadLrcRows read the string as it reads an LRC file.
    FILE* fp = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (fp == nullptr) {
        return rows;
    }
    ReadLrcRows(fp, &rows);
    std::fclose(fp);
    return rows;
}

std::string UsltTextFromEntryLrc(const std::string& entryLrc, UsltForm form)
{
    std::vector<LrcItem> items;
    const std::string leading = SplitLrcItems(entryLrc.c_str(), &items);
    struct Line {
        std::string text;
        int32_t ms = kSyltNoTime;
    };
    std::vector<Line> lines;
    // Text with no items becomes one untimed line holding the leading text.
    if (items.empty()) {
        lines.push_back({leading, kSyltNoTime});
    }
    for (const LrcItem& item : items) {
        std::string_view text = item.text;
        // A new line starts for the first item and for each item whose text begins with a line
        // feed; otherwise the item joins the current line.
        if (lines.empty() || (!text.empty() && text[0] == '\n')) {
            lines.emplace_back();
        }
        // Further line feeds at the start of a text are empty lines.
        while (!text.empty() && text[0] == '\n') {
            text.remove_prefix(1);
            // Each further line feed opens an empty line that takes this item's time if it had
            // none. For example, "\n\nX" at 5000 ms gives an empty line at 5000 ms, then X at 5000
            // ms.
            if (!text.empty() && text[0] == '\n') {
                lines.back().ms = lines.back().ms == kSyltNoTime ? item.ms : lines.back().ms;
                lines.emplace_back();
            }
        }
        Line& line = lines.back();
        line.text += text;
        // A line keeps the time of its first timed item, and later items do not move it.
        if (line.ms == kSyltNoTime) {
            line.ms = item.ms;
        }
    }
    std::string out;
    int32_t previous = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (i > 0) {
            out += '\n';
        }
        if (form == UsltForm::Lrc) {
            // An untimed line repeats the previous line's time, starting from 0 for the first
            // line, so every LRC line gets a stamp.
            const int32_t ms = line.ms != kSyltNoTime ? line.ms : previous;
            out += "[" + FormatMilliseconds(ms) + "]";
            previous = ms;
        }
        out += line.text;
    }
    return out;
}

} // namespace karvel
