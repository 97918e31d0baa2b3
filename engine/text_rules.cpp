/*
 * Trims white space off string views without copying and formats times as "mm:ss.dd".
 */
#include "text_rules.h"

#include <cstdio>

namespace karvel {

std::string_view TrimEnd(std::string_view s)
{
    // The result is a view into the caller's storage, so that storage must outlive it.
    while (!s.empty() && IsWhiteSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view Trim(std::string_view s)
{
    s = TrimEnd(s);
    while (!s.empty() && IsWhiteSpace(s.front())) {
        s.remove_prefix(1);
    }
    return s;
}

std::string FormatCentiseconds(int64_t centiseconds)
{
    char text[32];
    // The centiseconds split into minutes, seconds and hundredths: 12345 gives "02:03.45".
    std::snprintf(text, sizeof text, "%02lld:%02d.%02d",
                  static_cast<long long>(centiseconds / 6000),
                  static_cast<int>((centiseconds / 100) % 60), static_cast<int>(centiseconds % 100));
    return text;
}

std::string FormatMilliseconds(int64_t ms)
{
    // Adding 5 before dividing rounds halves up for non-negative ms: 1235 gives 124 and 1234 gives
    // 123.
    return FormatCentiseconds((ms + 5) / 10);
}

} // namespace karvel
