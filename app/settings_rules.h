// Start-up rules that need no toolkit: where the documentation folder is,
// what the application is called, and how window sizes are stored.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace karvel::app {

struct StoredSize {
    long width;
    long height;
};

// A size stored as "width height": the width is the text before the first
// blank, the height the text after it, each read as strtol reads a decimal
// number (so "640" gives 640 x 0 and letters give 0). Empty text gives
// the fallback.
StoredSize ParseStoredSize(const std::string& text, StoredSize fallback);

// "%d %d" of a size.
std::string FormatStoredSize(int width, int height);

// Folders looked for the documentation, in order: "doc" beside the
// executable's folder, "doc" inside it, then the executable's folder itself.
std::vector<std::string> DocDirCandidates(const std::string& exeDir);

// The first candidate for which isFolder holds; the last one untested.
std::string ChooseDocDir(const std::string& exeDir,
                         const std::function<bool(const std::string&)>& isFolder);

// The application name: the executable's file name without its extension.
std::string ApplicationName(const std::string& exePath);

} // namespace karvel::app
