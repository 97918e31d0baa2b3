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

} // namespace karvel
