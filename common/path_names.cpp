#include "path_names.h"

#include <strings.h>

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

} // namespace karvel
