/*
 * Reading side of the profile functions. Each call opens the settings file anew, with the size
 * limit, and scans it from its top with FindKey. profile_GetString falls back to the default text
 * on a miss, and profile_GetLong converts the found text with strtol.
 */
#include "profile.h"
#include "file_stream.h"
#include "live_assert.h"
#include "profile_lines.h"

#include <cstdio>
#include <cstdlib>

using namespace profile_detail;

namespace {

// Runs the key lookup over the file from its top. False when the file cannot
// be opened or the section or key is missing.
bool LookUp(const char* section, const char* key, char* dest, size_t maxlen, const char* fileName)
{
    karvel::fileio::OpenedFile opened =
        karvel::fileio::OpenForReading(fileName, kMaxSettingsFileBytes);
    if (!opened.stream) {
        return false;
    }
    const bool found = FindKey(opened.stream.get(), section != nullptr ? section : "",
                               key != nullptr ? key : "", dest, maxlen);
    // A nonzero stream error makes the lookup fail even when the key was matched, so a value from
    // a damaged read is not reported as found.
    return found && opened.stream.Error() == 0;
}

} // namespace

int profile_GetString(const char* section, const char* key, const char* defValue, char* dest,
                      size_t maxlen, const char* fileName)
{
    KARVEL_LIVE_ASSERT(fileName != nullptr, "Filename!=NULL");
    KARVEL_LIVE_ASSERT(maxlen > 0, "maxlen>0");
    KARVEL_LIVE_ASSERT(dest != nullptr, "Buffer!=NULL");
    if (LookUp(section, key, dest, maxlen, fileName)) {
        return 1;
    }
    // On any miss dest gets the default, cut to maxlen - 1 bytes, so dest is always terminated.
    CopyCut(dest, defValue != nullptr ? defValue : "", maxlen);
    return 0;
}

long profile_GetLong(const char* section, const char* key, const char* fileName)
{
    KARVEL_LIVE_ASSERT(fileName != nullptr, "Filename!=NULL");
    char text[64];
    // The 64-byte buffer cuts a longer value to 63 bytes before conversion. An empty value gives 0
    // without calling strtol.
    if (!LookUp(section, key, text, sizeof text, fileName) || text[0] == '\0') {
        return 0;
    }
    return std::strtol(text, nullptr, 10);
}
