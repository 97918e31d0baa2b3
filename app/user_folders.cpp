/*
 * Creates the settings folder with one mkdir per path level, from the top down, and confirms the
 * result with stat.
 */
#include "user_folders.h"

#include <cerrno>
#include <sys/stat.h>

namespace karvel::app {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool MakeFolderWithParents(const std::string& folder)
{
    if (folder.empty()) {
        return false;
    }
    // Every prefix that ends before a separator, then the folder itself.
    for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        // The search starts at index 1, so "/home/u/.config/k" tries "/home", "/home/u",
        // "/home/u/.config", then the whole path.
        const std::string level = folder.substr(0, slash);
        // A doubled slash gives a prefix ending in "/" that is skipped; EEXIST is accepted for
        // levels that exist.
        if (!level.empty() && level.back() != '/' && ::mkdir(level.c_str(), 0700) != 0 &&
            errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST is also returned for a plain file, so this final check decides.
    return IsFolder(folder);
}

} // namespace karvel::app
