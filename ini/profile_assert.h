// Preconditions of the profile functions are the caller's duty. They are
// checked in every build type, not only in debug builds, and a violation
// stops the program at once: it is a programming error, never bad file
// content (damaged settings files are read and rewritten without failing).
#pragma once

#include <cstdio>
#include <cstdlib>

#define PROFILE_LIVE_ASSERT(cond, text)                                                \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            std::fprintf(stderr, "%s:%d: assertion failed: %s\n", __FILE__, __LINE__, \
                         text);                                                        \
            std::abort();                                                              \
        }                                                                              \
    } while (0)
