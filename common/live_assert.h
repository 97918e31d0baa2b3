// Preconditions of the plain functions are the caller's duty. They are
// checked in every build type, not only in debug builds, and a violation
// stops the program at once: it is a programming error, never bad file
// content (bad content is always reported through results). Shared by the
// engine and the INI library.
#pragma once

#include <cstdio>
#include <cstdlib>

#define KARVEL_LIVE_ASSERT(cond, text)                                                 \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            std::fprintf(stderr, "%s:%d: assertion failed: %s\n", __FILE__, __LINE__, \
                         text);                                                        \
            std::abort();                                                              \
        }                                                                              \
    } while (0)
