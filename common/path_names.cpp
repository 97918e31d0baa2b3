#include "path_names.h"

#include <strings.h>

#include <cctype>
#include <vector>

namespace karvel {

namespace {

// Where the extension's dot stands, or npos when the file name has none.
size_t ExtensionDot(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    return dot == std::string::npos || dot <= nameStart ? std::string::npos : dot;
}

} // namespace

std::string ReplaceExtension(const std::string& path, const std::string& ext)
{
    const size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path + "." + ext : path.substr(0, dot + 1) + ext;
}

bool HasExtension(const std::string& path, const std::string& ext)
{
    const size_t dot = ExtensionDot(path);
    return dot != std::string::npos && strcasecmp(path.c_str() + dot + 1, ext.c_str()) == 0;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string AnyCasePatterns(const std::string& ext)
{
    // Each letter doubles the variants; bit i of a variant's number makes
    // the i-th letter from the end a capital, so variant 0 is all lower case.
    std::vector<size_t> letters;
    for (size_t i = 0; i < ext.size(); ++i) {
        if (std::isalpha(static_cast<unsigned char>(ext[i]))) {
            letters.push_back(i);
        }
    }
    std::string patterns;
    const size_t variants = size_t{1} << letters.size();
    for (size_t v = 0; v < variants; ++v) {
        std::string name = ext;
        for (size_t k = 0; k < letters.size(); ++k) {
            char& c = name[letters[letters.size() - 1 - k]];
            const auto u = static_cast<unsigned char>(c);
            c = static_cast<char>((v >> k) & 1 ? std::toupper(u) : std::tolower(u));
        }
        if (!patterns.empty()) {
            patterns += ";";
        }
        patterns += "*." + name;
    }
    return patterns;
}

} // namespace karvel
