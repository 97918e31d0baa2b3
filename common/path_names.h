// File names derived from a track's path.
#pragma once

#include <string>

namespace karvel {

// The path with the extension of its file name replaced by ext, or with "."
// and ext added when the name has none. A leading dot names a hidden file,
// not an extension; dots in folder names never count.
std::string ReplaceExtension(const std::string& path, const std::string& ext);

// True when the file name's extension is ext, in any letter case.
bool HasExtension(const std::string& path, const std::string& ext);

// The folder part of a path: everything before its last separator; "." for
// a bare file name.
std::string FolderOf(const std::string& path);

// File-dialog patterns for an extension in any mix of capital and small
// letters, lower case first, joined by ";": "mp3" gives
// "*.mp3;*.mP3;*.Mp3;*.MP3". Dialog patterns match case-sensitively, and
// tracks named SONG.MP3 must show too.
std::string AnyCasePatterns(const std::string& ext);

} // namespace karvel
