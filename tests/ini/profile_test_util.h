// Small helpers for the INI library tests.
#pragma once

#include "profile.h"

#include <cctype>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace karvel::testing {

// The value of a key, or nothing when profile_GetString falls back to its default.
inline std::optional<std::string> ReadValue(const std::string& file, const char* section,
                                            const char* key, size_t capacity = 512)
{
    std::string dest(capacity, '\x7F');
    if (profile_GetString(section, key, "<default>", dest.data(), capacity, file.c_str()) == 0) {
        EXPECT_EQ(std::string(dest.c_str()), std::string("<default>").substr(0, capacity - 1));
        return std::nullopt;
    }
    return std::string(dest.c_str());
}

// The temporary file a rewrite of the file goes through.
inline std::string TempNameOf(std::string file)
{
    file.back() = '~';
    return file;
}

// A test name made of the letters and digits of a case's description.
inline std::string TestNameOf(const char* what)
{
    std::string name;
    for (const char* p = what; *p != '\0'; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

inline bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace karvel::testing
