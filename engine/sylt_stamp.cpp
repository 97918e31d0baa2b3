// The one parser of LRC time tags: [mm:ss.ff] and <mm:ss.ff>.
#include "live_assert.h"
#include "sylt.h"
#include "text_rules.h"

#include <cerrno>
#include <cstdlib>

using karvel::IsBlank;

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p)) {
        ++p;
    }
    return p;
}

// Base-10 conversion as strtol does it (leading white space and a sign
// allowed, no digits reads as 0). False when the value overflows.
bool ReadLong(const char* p, long* value, const char** end)
{
    char* stop;
    errno = 0;
    *value = std::strtol(p, &stop, 10);
    *end = stop;
    return errno != ERANGE;
}

// The fraction after the point, in milliseconds: one digit means tenths, two
// hundredths, three milliseconds; digits beyond the third are cut off.
bool ReadFraction(const char* p, int64_t* ms, const char** end)
{
    int digits = 0;
    while (IsDigit(p[digits])) {
        ++digits;
    }
    if (digits > 3) {
        *ms = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
        *end = p + digits;
        return true;
    }
    long value;
    if (!ReadLong(p, &value, end)) {
        return false;
    }
    int64_t scaled = value;
    for (int i = digits; i < 3; ++i) {
        if (__builtin_mul_overflow(scaled, 10, &scaled)) {
            return false;
        }
    }
    *ms = scaled;
    return true;
}

} // namespace

int sylt_ParseStamp(const char* text, int32_t* ms)
{
    KARVEL_LIVE_ASSERT(text != nullptr, "text!=NULL");

    char closing;
    if (text[0] == '[') {
        closing = ']';
    } else if (text[0] == '<') {
        closing = '>';
    } else {
        return 0;
    }
    const char* p = text + 1;
    if (!IsDigit(*p)) {
        return 0;
    }
    long minutes;
    long seconds;
    int64_t fraction;
    if (!ReadLong(p, &minutes, &p)) {
        return 0;
    }
    p = SkipBlanks(p);
    if (*p++ != ':' || !ReadLong(p, &seconds, &p)) {
        return 0;
    }
    p = SkipBlanks(p);
    if (*p++ != '.' || !ReadFraction(p, &fraction, &p)) {
        return 0;
    }
    p = SkipBlanks(p);
    if (*p != closing) {
        return 0;
    }

    // (minutes * 60 + seconds) * 1000 + fraction, kept inside the signed
    // 32-bit range of milliseconds.
    int64_t total;
    if (__builtin_mul_overflow(static_cast<int64_t>(minutes), 60, &total) ||
        __builtin_add_overflow(total, static_cast<int64_t>(seconds), &total) ||
        __builtin_mul_overflow(total, 1000, &total) ||
        __builtin_add_overflow(total, fraction, &total) || total > INT32_MAX ||
        total < INT32_MIN) {
        return 0;
    }
    if (ms != nullptr) {
        *ms = static_cast<int32_t>(total);
    }
    return 1;
}
