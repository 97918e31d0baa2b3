// Prints what TagLib reads from the ID3v2 tag of an MP3 file, one fact per
// line, fields separated by tabs, so the peer tests can compare it with what
// the engine wrote:
//
//   version <TAB> major version of the tag
//   title | artist | album <TAB> text            (only when not empty)
//   sylt <TAB> encoding <TAB> language <TAB> time stamp format <TAB> content type <TAB> descriptor
//   entry <TAB> time <TAB> text                  (the synchronised texts of the SYLT frame above)
//   frame <TAB> id <TAB> body size <TAB> the frame as TagLib renders it, in hex (all other frames)
//
// Texts are UTF-8 with backslash, tab, CR and LF written as \\, \t, \r and \n.
// Exit status 0 when the file has an ID3v2 tag, 1 otherwise.
#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/tstring.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

std::string Escaped(const TagLib::String& text) {
    std::string out;
    for (const char c : text.to8Bit(true)) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Hex(const TagLib::ByteVector& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

void PrintText(const char* name, const TagLib::String& text) {
    if (!text.isEmpty()) {
        std::cout << name << '\t' << Escaped(text) << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " FILE.mp3\n";
        return 2;
    }
    TagLib::MPEG::File file(argv[1], false);
    TagLib::ID3v2::Tag* tag = file.isValid() ? file.ID3v2Tag(false) : nullptr;
    if (tag == nullptr || !file.hasID3v2Tag()) {
        std::cerr << argv[1] << ": no ID3v2 tag\n";
        return 1;
    }

    std::cout << "version\t" << tag->header()->majorVersion() << '\n';
    PrintText("title", tag->title());
    PrintText("artist", tag->artist());
    PrintText("album", tag->album());

    for (TagLib::ID3v2::Frame* frame : tag->frameList()) {
        const auto* sylt = dynamic_cast<TagLib::ID3v2::SynchronizedLyricsFrame*>(frame);
        if (sylt == nullptr) {
            const TagLib::ByteVector id = frame->frameID();
            std::cout << "frame\t" << std::string(id.data(), id.size()) << '\t' << frame->size()
                      << '\t' << Hex(frame->render()) << '\n';
            continue;
        }
        std::cout << "sylt\t" << static_cast<int>(sylt->textEncoding()) << '\t'
                  << std::string(sylt->language().data(), sylt->language().size()) << '\t'
                  << static_cast<int>(sylt->timestampFormat()) << '\t'
                  << static_cast<int>(sylt->type()) << '\t' << Escaped(sylt->description()) << '\n';
        for (const auto& entry : sylt->synchedText()) {
            std::cout << "entry\t" << entry.time << '\t' << Escaped(entry.text) << '\n';
        }
    }
    return std::cout.flush() ? 0 : 1;
}
