/*
 * Toolkit-free string rules for start-up: reading and writing the stored "width height" text,
 * choosing the documentation folder from the executable's folder, and taking the application name
 * from the executable's path.
 */
#include "settings_rules.h"

#include <cstdio>
#include <cstdlib>

namespace karvel::app {

StoredSize ParseStoredSize(const std::string& text, StoredSize fallback)
{
    if (text.empty()) {
        return fallback;
    }
    const size_t blank = text.find(' ');
    const std::string width = text.substr(0, blank);
    // Without a blank the height text is empty and strtol gives 0; strtol skips leading blanks, so
    // "640  480" still reads 480.
    const std::string height = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    return {std::strtol(width.c_str(), nullptr, 10), std::strtol(height.c_str(), nullptr, 10)};
}

std::string FormatStoredSize(int width, int height)
{
    char text[32];
    // Two ints take at most 11 characters each, so with the blank and the terminator they fit in
    // 32.
    std::snprintf(text, sizeof text, "%d %d", width, height);
    return text;
}

std::vector<std::string> DocDirCandidates(const std::string& exeDir)
{
    const size_t slash = exeDir.rfind('/');
    // "/opt/karvel/bin" gives "/opt/karvel/doc" first; for "/opt" or a path without a slash the
    // parent is empty and the first candidate is "/doc".
    const std::string parent =
        slash == std::string::npos || slash == 0 ? std::string() : exeDir.substr(0, slash);
    return {parent + "/doc", exeDir + "/doc", exeDir};
}

std::string ChooseDocDir(const std::string& exeDir,
                         const std::function<bool(const std::string&)>& isFolder)
{
    const std::vector<std::string> candidates = DocDirCandidates(exeDir);
    for (size_t i = 0; i + 1 < candidates.size(); ++i) {
        if (isFolder(candidates[i])) {
            return candidates[i];
        }
    }
    return candidates.back();
}

std::string ApplicationName(const std::string& exePath)
{
    const size_t slash = exePath.rfind('/');
    std::string name = slash == std::string::npos ? exePath : exePath.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // dot > 0 keeps a name with a leading dot whole: "karvel.bin" gives "karvel", while ".karvel"
    // stays ".karvel".
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

} // namespace karvel::app
